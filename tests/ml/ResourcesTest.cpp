// Texts by key, atlas frames by alias, sounds with their per-frame and
// shared-loop rules, and the parameter table, each read from a throwaway
// resource folder.
#include <gtest/gtest.h>

#include "common/TestSounds.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scheduler.h"
#include "ml/resources/AudioEngine.h"
#include "ml/resources/DataBase.h"
#include "ml/resources/ImageManager.h"
#include "ml/resources/Language.h"
#include "ml/resources/ListenerList.h"
#include "ml/store/UserData.h"
#include "ml/xml/Macros.h"

namespace fs = std::filesystem;

namespace {

// A resource root of its own; the search paths and the log are restored afterwards.
class ResourceFolder : public ::testing::Test {
protected:
    // Each test gets a folder named after itself, so one test's files cannot feed another. The
    // search paths are emptied, and every log message is collected into `logged`.
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        oldRoot_ = files->getResourceRoot();
        oldPaths_ = files->getSearchPaths();
        root_ = fs::path(::testing::TempDir()) /
                ("resources_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        files->setResourceRoot(root_.string());
        files->setSearchPaths({});
        engine::setLogSink([this](const std::string& message, bool) { logged.push_back(message); });
    }

    void TearDown() override {
        engine::setLogSink({});
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(oldRoot_);
        files->setSearchPaths(oldPaths_);
        fs::remove_all(root_);
    }

    void write(const std::string& name, const std::string& text) {
        fs::path path = root_ / name;
        fs::create_directories(path.parent_path());
        // Binary mode writes the bytes exactly as given, which the sound files need.
        std::ofstream(path, std::ios::binary) << text;
        // Cached lookups are dropped so the file just written is found.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    bool wasLogged(const std::string& message) const {
        // Matches a whole message exactly, not a part of one.
        return std::find(logged.begin(), logged.end(), message) != logged.end();
    }

    std::vector<std::string> logged;
    fs::path root_;

private:
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
};

// ---------------------------------------------------------------- listeners

TEST(ListenerList, ChangesWhileFiringTakeEffectAfterwards) {
    // Id 1 runs before id 3 during fire(7). It adds id 2 and removes ids 3 and 1, yet 3 still runs
    // in that call and 2 does not; only the next fire sees the changes.
    ListenerList<int> list;
    std::vector<std::string> calls;
    list.add(3, [&](int v) { calls.push_back("3:" + std::to_string(v)); });
    list.add(1, [&](int v) {
        calls.push_back("1:" + std::to_string(v));
        list.add(2, [&](int w) { calls.push_back("2:" + std::to_string(w)); });
        list.remove(3);
        list.remove(1);
    });
    list.fire(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"1:7", "3:7"}));  // id order; the removed one still ran
    calls.clear();
    list.fire(8);
    EXPECT_EQ(calls, (std::vector<std::string>{"2:8"}));
}

// ---------------------------------------------------------------- language

class LanguageTest : public ResourceFolder {
protected:
    void SetUp() override {
        ResourceFolder::SetUp();
        // Saves go into the test folder, and UserData is recreated so it reads from there.
        oldWritable_ = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath((root_ / "save").string());
        UserData::destroyInstance();
        // The old LC_ALL is kept, or its absence, so TearDown can set it back or unset it. de_DE
        // is a locale with no column in the usual files.
        oldLocale_ = std::getenv("LC_ALL") ? std::optional<std::string>(std::getenv("LC_ALL")) : std::nullopt;
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        // Language is recreated so the next shared() reads this test's files.
        Language::destroyInstance();
    }

    void TearDown() override {
        Language::destroyInstance();
        UserData::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(oldWritable_);
        if (oldLocale_) setenv("LC_ALL", oldLocale_->c_str(), 1);
        else unsetenv("LC_ALL");
        ResourceFolder::TearDown();
    }

    // The usual three files; `force` and the column list vary per test.
    void writeLanguageFiles(const std::string& ids = "<c>en</c><c>ru</c>", const std::string& force = "",
                            const std::string& defaultCode = "en") {
        // The "id" row lists the column codes. Each later row holds a key and one text per column;
        // "short" has only an English text.
        write("lang/languages.xml",
              "<l><r><k>id</k>" + ids + "</r>"
              "<r><k>title</k><c>Hello #name#</c><c>Privet #name#</c></r>"
              "<r><k>name</k><c>Bob</c><c>Bob-ru</c></r>"
              "<r><k>short</k><c>only english</c></r>"
              "<r><k>macro</k><c>##who##</c><c>##who##</c></r>"
              "<r><k>old</k><c>replaced later</c><c>x</c></r></l>");
        // Each k<i> has k<i+1> as its English text. Twelve rows make a chain longer than the
        // ten-level cap, and the last row replaces "old" from the first file.
        std::string chain = "<l>";
        for (int i = 0; i < 12; ++i)
            chain += "<r><k>k" + std::to_string(i) + "</k><c>k" + std::to_string(i + 1) + "</c><c>-</c></r>";
        chain += "<r><k>old</k><c>from ext</c><c>iz ext</c></r></l>";
        write("lang/languages_ext.xml", chain);
        // lang.xml carries the default code, the forced code and the alias table mapping zh to ch
        // and rus to ru.
        write("lang/lang.xml", "<lang default=\"" + defaultCode + "\" force=\"" + force + "\"><a zh=\"ch\"/><a rus=\"ru\"/></lang>");
    }

    // Stores the choice under the userlanguage key, as a player's earlier choice would be.
    static void storeChoice(const std::string& code) { UserData::shared().setString("userlanguage", code); }
    static std::string storedChoice() { return UserData::shared().getLanguage(); }

private:
    std::optional<std::string> oldLocale_;
    std::string oldWritable_;
};

TEST_F(LanguageTest, LocalisesKeysPartsAndChains) {
    writeLanguageFiles();
    xmlLoader::macros::set("who", "name");
    Language& language = Language::shared();
    ASSERT_EQ(language.currentLanguage(), "en");  // de is no column: the default
    const std::pair<const char*, const char*> cases[] = {
        {"title", "Hello Bob"},
        {"#name#!", "Bob!"},
        {"say #title# twice", "say Hello Bob twice"},
        {"k0", "k10"},                 // a chain of keys stops after ten levels
        {"short", "only english"},
        {"macro", "Bob"},              // a value is macro-expanded, then localised again
        {"old", "from ext"},           // the later file replaces a row
        {"not a key", "not a key"},
        {"one # only", "one # only"},
    };
    // A word between two # signs is localised in place; a single # is left alone.
    for (auto [in, out] : cases) EXPECT_EQ(language.string(in), out) << in;
    // With 0 as the second argument the key comes back as it is.
    EXPECT_EQ(language.string("title", 0), "title");

    language.setLanguage("rus");  // through the alias table
    EXPECT_EQ(language.currentLanguage(), "ru");
    EXPECT_EQ(language.string("title"), "Privet Bob-ru");
    // "short" has no Russian text, so the English one is used.
    EXPECT_EQ(language.string("short"), "only english");  // a short row falls back to English
    xmlLoader::macros::erase("who");
}

TEST_F(LanguageTest, NoLanguageChosenGivesEmptyTexts) {
    writeLanguageFiles("<c>ru</c><c>de</c>");
    storeChoice("xx");  // not in the list, and "en" is not there either
    Language& language = Language::shared();
    // The stored choice is no column and "en" is not either, so no language is chosen.
    EXPECT_EQ(language.currentLanguage(), "");
    EXPECT_EQ(language.string("name"), "");
    // The whole result is empty, not just the part between the # signs.
    EXPECT_EQ(language.string("#name#!"), "");
}

TEST_F(LanguageTest, ChoosesStoredThenForcedThenSystemLanguage) {
    struct Case {
        const char* stored;
        const char* force;
        const char* defaultCode;
        const char* locale;
        const char* expected;
    } cases[] = {
        {"ru", "en", "en", "en_US.UTF-8", "ru"},
        {"", "rus", "en", "en_US.UTF-8", "ru"},  // force goes through the alias table
        {"", "xx", "en", "ru_RU.UTF-8", "ru"},   // a forced language not in the list is ignored
        {"", "", "en", "zh_CN.UTF-8", "ch"},     // Chinese is "ch" in the game
        {"", "", "ru", "ar_EG.UTF-8", "ru"},     // no mapping: the default attribute
        {"", "", "ru", "pt_BR.UTF-8", "en"},     // mapped, but no such column: "en"
    };
    // The stored choice wins, then a force that names a column, then the system locale mapped
    // through the alias table, then the default attribute, and "en" last.
    for (const Case& c : cases) {
        // Recreating Language makes each case choose again from scratch.
        Language::destroyInstance();
        writeLanguageFiles("<c>en</c><c>ru</c><c>ch</c>", c.force, c.defaultCode);
        storeChoice(c.stored);
        setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(Language::shared().currentLanguage(), c.expected) << c.locale << " force " << c.force;
        // Whatever is chosen is also stored as the player's choice.
        EXPECT_EQ(storedChoice(), c.expected);
    }
    // The system code "nb" maps to the game's "no".
    EXPECT_EQ(Language::codeForSystemLanguage("nb", "en"), "no");
}

TEST_F(LanguageTest, SetLanguageStoresSetsMacrosAndNotifies) {
    writeLanguageFiles();
    Language& language = Language::shared();
    std::vector<std::string> seen;
    // Listener id 5 records the language after each change.
    language.addListener(5, [&] { seen.push_back(language.currentLanguage()); });
    language.setLanguage("ru");
    // An unknown code falls back to "en", and the listener still hears of the change.
    language.setLanguage("klingon");
    language.removeListener(5);
    // After removal, this change reaches no listener.
    language.setLanguage("ru");
    EXPECT_EQ(seen, (std::vector<std::string>{"ru", "en"}));
    UserData::destroyInstance();  // the choice was saved, not only set
    // Recreating UserData rereads the save from disk.
    EXPECT_EQ(storedChoice(), "ru");
    EXPECT_EQ(xmlLoader::macros::get("LOCALE"), "ru");
    EXPECT_EQ(xmlLoader::macros::get("LOCALE_DIR"), "ru/");
}

// With languages_ext.xml gone, both warnings are logged and the rows of the first file still load.
TEST_F(LanguageTest, MissingFileWarnsAndTheRestStillLoads) {
    writeLanguageFiles();
    fs::remove(root_ / "lang/languages_ext.xml");
    engine::FileUtils::getInstance()->purgeCachedEntries();
    Language& language = Language::shared();
    EXPECT_TRUE(wasLogged("cannot load xmlfile by path [lang/languages_ext.xml]"));
    EXPECT_TRUE(wasLogged("WARNING!!! Language wasnt loaded. Cannot open laguages path [lang/languages_ext.xml]"));
    EXPECT_EQ(language.string("title"), "Hello Bob");
}

TEST_F(LanguageTest, ShippedTextsCarryTheTitleInEveryLanguage) {
    // Points at the shipped resources instead of the test folder.
    engine::FileUtils::getInstance()->setResourceRoot(VELMARCH_SOURCE_RESOURCES);
    Language& language = Language::shared();
    // Loading the shipped texts must log nothing.
    EXPECT_TRUE(logged.empty()) << logged.front();
    for (const char* code : {"ru", "en"}) {
        language.setLanguage(code);
        EXPECT_EQ(language.currentLanguage(), code);
        EXPECT_FALSE(language.string("Velmarch").empty()) << code;
        EXPECT_EQ(language.string("title_window"), language.string("Velmarch")) << code;
    }
    // The loop ends in English, where "Velmarch" is its own text.
    EXPECT_EQ(language.string("Velmarch"), "Velmarch");
}

// ---------------------------------------------------------------- images

class ImageManagerTest : public ResourceFolder {
protected:
    void SetUp() override {
        ResourceFolder::SetUp();
        // Director and ImageManager are destroyed on both sides, so each test starts with no atlas
        // loaded.
        engine::Director::destroyInstance();
        ImageManager::destroyInstance();
    }
    void TearDown() override {
        ImageManager::destroyInstance();
        engine::Director::destroyInstance();
        ResourceFolder::TearDown();
    }

    // An atlas description with one image beside it, holding the named frames.
    void writeAtlas(const std::string& name, const std::vector<std::string>& frames, int width) {
        // A blank image width by 8, saved as BMP beside a plist whose every frame covers the whole
        // image. A frame's width thus tells which atlas it came from.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, 8, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(surface);
        ASSERT_EQ(SDL_SaveBMP(surface, (root_ / (name + ".bmp")).string().c_str()), 0);
        SDL_FreeSurface(surface);
        std::string plist = "<plist version=\"1.0\"><dict><key>frames</key><dict>";
        for (const auto& frame : frames)
            plist += "<key>" + frame + "</key><dict><key>frame</key><string>{{0,0},{" + std::to_string(width) +
                     ",8}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                     "<key>sourceSize</key><string>{" + std::to_string(width) + ",8}</string></dict>";
        plist += "</dict><key>metadata</key><dict><key>textureFileName</key><string>" + name +
                 ".bmp</string></dict></dict></plist>";
        write(name + ".plist", plist);
    }
};

TEST_F(ImageManagerTest, FirstAtlasKeepsItsAliasAndFirstFrameNameWins) {
    // The first atlas also holds a frame literally named "x::b.png".
    writeAtlas("first", {"a.png", "b.png", "x::b.png"}, 4);
    writeAtlas("second", {"b.png", "c.png"}, 6);
    ImageManager& images = ImageManager::shared();
    images.loadAtlas("first.plist", "units");
    images.loadAtlas("second.plist", "units");  // alias taken: adds nothing
    EXPECT_TRUE(images.spriteFrame("units::a.png"));
    ASSERT_TRUE(images.spriteFrame("units::b.png"));
    // Width 4, so b.png comes from the first atlas, which kept the "units" alias.
    EXPECT_EQ(images.spriteFrame("units::b.png")->getRect().size.width, 4);
    EXPECT_EQ(images.spriteFrame("units::c.png"), nullptr);
    EXPECT_EQ(images.spriteFrame("b.png"), nullptr);  // only full names

    // An empty alias makes the plist path itself the alias.
    images.loadAtlas("second.plist", "");  // the path is the alias
    ASSERT_TRUE(images.spriteFrame("second.plist::c.png"));
    EXPECT_EQ(images.spriteFrame("second.plist::c.png")->getRect().size.width, 6);

    images.loadAtlas("second.plist", "units::x");  // "units::x::b.png" is taken already
    // "units::x::b.png" already names the first atlas's "x::b.png", which keeps its width of 4;
    // the second atlas's c.png is still added under the new alias.
    EXPECT_EQ(images.spriteFrame("units::x::b.png")->getRect().size.width, 4);
    EXPECT_TRUE(images.spriteFrame("units::x::c.png"));

    images.loadAtlas("missing.plist", "late");  // a failed load leaves the alias free
    images.loadAtlas("second.plist", "late");
    EXPECT_TRUE(images.spriteFrame("late::c.png"));
}

TEST_F(ImageManagerTest, SpriteFromFrameThenFileElseLogged) {
    writeAtlas("atlas", {"f.png"}, 4);
    ImageManager& images = ImageManager::shared();
    images.loadAtlas("atlas.plist", "ui");
    // A name with an alias is looked up as a frame first; a plain name is loaded as an image file.
    engine::Sprite* fromFrame = images.sprite("ui::f.png");
    ASSERT_TRUE(fromFrame);
    EXPECT_EQ(fromFrame->getContentSize().width, 4);
    EXPECT_TRUE(images.sprite("atlas.bmp"));  // a plain image file
    EXPECT_EQ(images.sprite("ui::missing.png"), nullptr);
    EXPECT_TRUE(wasLogged("Sprite with resource [ui::missing.png] not created."));
}

// ---------------------------------------------------------------- audio

class AudioEngineTest : public ResourceFolder {
protected:
    void SetUp() override {
        ResourceFolder::SetUp();
        engine::Director::destroyInstance();
        AudioEngine::destroyInstance();
        // Never the real sound card; the dummy device plays silently and always opens.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Audio::destroyInstance();
        ASSERT_TRUE(engine::Audio::getInstance()->isAvailable());
        writeWav("hit.wav");
        writeWav("loop.wav");
        writeWav("theme.wav");
        xmlLoader::macros::set("sound_hit", "hit.wav");
    }
    void TearDown() override {
        AudioEngine::destroyInstance();
        // Empty readers undo any flag reader a test set.
        AudioEngine::setSoundFlagReader({});
        AudioEngine::setMusicFlagReader({});
        xmlLoader::macros::erase("sound_hit");
        engine::Audio::destroyInstance();
        engine::Director::destroyInstance();
        ResourceFolder::TearDown();
    }

    // One sixtieth of a second; the limit of one start per path holds only within a frame.
    void nextFrame() { engine::Director::getInstance()->updateOnly(1.0f / 60); }

    // Two seconds of silence: long enough to be still playing when checked.
    void writeWav(const std::string& name) { write(name, testsounds::silentWav(2.0f)); }
};

TEST_F(AudioEngineTest, OneStartPerPathPerFrame) {
    AudioEngine& audio = AudioEngine::shared();
    // The macro expands to hit.wav, the same path the next call names in this frame, so that call
    // gets -1.
    int first = audio.playEffect("##sound_hit##");
    EXPECT_GE(first, 0);
    EXPECT_EQ(audio.playEffect("hit.wav"), -1);  // same path after macro expansion
    EXPECT_EQ(audio.playEffect("missing.wav"), -1);
    nextFrame();
    EXPECT_GE(audio.playEffect("hit.wav"), 0);
}

TEST_F(AudioEngineTest, UsersOfALoopedSoundShareOneInstance) {
    AudioEngine& audio = AudioEngine::shared();
    auto* engineAudio = engine::Audio::getInstance();
    // A looped sound counts its users: a second request returns the same id, and each stopEffect
    // releases one user.
    int first = audio.playEffect("loop.wav", true);
    nextFrame();
    int second = audio.playEffect("loop.wav", true);
    ASSERT_GE(first, 0);
    EXPECT_EQ(second, first);
    audio.stopEffect(first);
    EXPECT_TRUE(engineAudio->isEffectPlaying(first));
    audio.stopEffect(second);
    // Only when the last user stops does the sound end; the next request starts a new instance
    // with a new id.
    EXPECT_FALSE(engineAudio->isEffectPlaying(first));
    nextFrame();
    int again = audio.playEffect("loop.wav", true);  // a new instance after the last user left
    EXPECT_GE(again, 0);
    EXPECT_NE(again, first);
}

TEST_F(AudioEngineTest, SwitchesSetVolumeNotifyAndRestartMusic) {
    // Sound is off from the start; the music reader is not set, and music reads as enabled.
    AudioEngine::setSoundFlagReader([] { return false; });
    AudioEngine& audio = AudioEngine::shared();
    auto* engineAudio = engine::Audio::getInstance();
    EXPECT_FALSE(audio.isSoundEnabled());
    EXPECT_TRUE(audio.isMusicEnabled());
    // Off means an effects volume of 0, and effects do not start.
    EXPECT_FLOAT_EQ(engineAudio->getEffectsVolume(), 0.0f);
    EXPECT_EQ(audio.playEffect("hit.wav"), -1);

    std::vector<bool> soundSeen, musicSeen;
    // Listeners added only now see just the three changes that follow.
    audio.addSoundListener(1, [&](bool on) { soundSeen.push_back(on); });
    audio.addMusicListener(1, [&](bool on) { musicSeen.push_back(on); });
    audio.setSoundEnabled(true);
    // Turning sound on sets the effects volume to 0.7.
    EXPECT_FLOAT_EQ(engineAudio->getEffectsVolume(), 0.7f);
    int loop = audio.playEffect("loop.wav", true);
    audio.setSoundEnabled(false);  // stops and forgets looped sounds
    EXPECT_FALSE(engineAudio->isEffectPlaying(loop));
    audio.setSoundEnabled(true);
    nextFrame();
    // A new frame lets the loop start again after it was forgotten.
    EXPECT_GE(audio.playEffect("loop.wav", true), 0);
    EXPECT_EQ(soundSeen, (std::vector<bool>{true, false, true}));

    audio.playMusic("theme.wav");
    EXPECT_TRUE(engineAudio->isBackgroundMusicPlaying());
    audio.setMusicEnabled(false);
    EXPECT_FALSE(engineAudio->isBackgroundMusicPlaying());
    // Turning music off stops it and sets its volume to 0.
    EXPECT_FLOAT_EQ(engineAudio->getBackgroundMusicVolume(), 0.0f);
    audio.playMusic("theme.wav");  // ignored while off
    EXPECT_FALSE(engineAudio->isBackgroundMusicPlaying());
    audio.setMusicEnabled(true);   // the current music starts again
    EXPECT_TRUE(engineAudio->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(engineAudio->getBackgroundMusicVolume(), 0.7f);
    EXPECT_EQ(musicSeen, (std::vector<bool>{false, true}));
}

// ---------------------------------------------------------------- parameters

class DataBaseTest : public ResourceFolder {
protected:
    void SetUp() override {
        ResourceFolder::SetUp();
        DataBase::destroyInstance();
    }
    void TearDown() override {
        DataBase::destroyInstance();
        ResourceFolder::TearDown();
    }
};

// Cells hold space-separated values addressed by index, and a comma is the decimal point here.
// "10..20" is drawn once at load. In "7 x12 3,9", index 1 is text and reads as 0, and the integer
// at index 2 stops at the comma, giving 3.
TEST_F(DataBaseTest, ReadsCommaDecimalsRangesOnceAndIndexes) {
    write("ini/database.xml",
          "<database><mine><damage>0,5 1,5</damage><radius>10..20</radius><cost>7 x12 3,9</cost></mine>"
          "<radius><mine>1</mine></radius></database>");
    // The seed goes before shared(), since the range is drawn when the file loads.
    engine::seedRandom(1234);
    DataBase& db = DataBase::shared();
    EXPECT_FLOAT_EQ(db.number("mine", "damage", 0), 0.5f);
    EXPECT_FLOAT_EQ(db.number("mine", "damage", 1), 1.5f);
    float radius = db.number("mine", "radius");
    EXPECT_GE(radius, 10.0f);
    EXPECT_LE(radius, 20.0f);
    EXPECT_FLOAT_EQ(db.number("mine", "radius"), radius);  // drawn once, at load
    EXPECT_EQ(db.integer("mine", "cost", 0), 7);
    EXPECT_EQ(db.integer("mine", "cost", 1), 0);  // text, not a number
    EXPECT_EQ(db.integer("mine", "cost", 2), 3);
    EXPECT_FLOAT_EQ(db.number("mine", "cost", 1), 0.0f);

    EXPECT_TRUE(db.has("mine", "damage"));
    EXPECT_TRUE(db.has("mine", "damage", 1));
    EXPECT_FALSE(db.has("mine", "damage", 2));
    EXPECT_FALSE(db.has("mine", "damage", -1));
    // "damage" is known only as a column and "mine" only as a row, so swapping them finds no cell.
    EXPECT_FALSE(db.has("damage", "mine"));    // both names known, no such cell
    EXPECT_TRUE(db.has("radius", "mine"));     // a name may be a row and a column
    EXPECT_FALSE(db.has("mine", "speed"));
    // An unknown column reads as 0.
    EXPECT_FLOAT_EQ(db.number("mine", "speed", 0), 0.0f);
}

TEST_F(DataBaseTest, MissingFileIsLoggedAndEmpty) {
    DataBase& db = DataBase::shared();
    // No file was written, so loading logs the missing path and leaves the table empty.
    EXPECT_TRUE(wasLogged("cannot load xmlfile by path [ini/database.xml]"));
    EXPECT_FALSE(db.has("mine", "damage"));
}

} // namespace
