/*
 * Tests for the UserData save store, driven through its singleton. Each test gets a fresh
 * StoreTestFolder, sets values, calls save, and then calls destroyInstance followed by shared to
 * make the store load again from the files on disk. Three files are in play: savedata.dat is the
 * packed primary copy, savedata2.dat is the backup that a sound load writes, and savedata.xml is
 * the plain copy. The cases cover the fallback order between these copies, the refusal of foreign,
 * newer, damaged or too deeply nested saves, typed reading, and the level, star, score and profile
 * helpers. They also cover writes that must survive a SIGKILL at any moment, and the log lines,
 * which are collected through LogCapture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <csignal>
#include <functional>
#include <random>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "StoreTestFolder.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "ml/store/PackedDocument.h"
#include "ml/store/PackedFile.h"
#include "ml/store/StoreSettings.h"
#include "ml/store/UserData.h"
#include "ml/store/UserDataKeyValueStore.h"
#include "platform/ServicePlugin.h"

namespace {

// The device id the store stamps into its saves; tests compare loaded documents against it and use
// any other id to make a save foreign.
const std::string kOurDevice(store_settings::kDeviceText);

// Builds the smallest save the store accepts: a root with a device id and a "where" key whose
// value tells which copy was loaded.
std::string saveText(const std::string& device, const std::string& where) {
    return "<root><device id=\"" + device + "\"/><where value=\"" + where + "\"/></root>";
}

// Wraps the text as an entry named savedata.xml, the entry name that readPackedDocument is asked
// for when it reads savedata.dat or savedata2.dat.
std::string packedSave(const std::string& text) { return packed::encodeEntry("savedata.xml", text); }

// Returns 0 when stat fails. An unchanged inode after a reload shows that the backup file was left
// in place rather than replaced.
ino_t inodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

TEST(UserData, FirstRunStartsEmptyAndSavesTheDevice) {
    StoreTestFolder folder;
    UserData& store = UserData::shared();
    EXPECT_EQ(store.getString("anything", "fallback"), "fallback");
    EXPECT_EQ(store.getInt("level_passed", 7), 7);
    EXPECT_TRUE(store.getBool("sound_enabled", true));
    // A first run counts its own load as session 1.
    EXPECT_EQ(store.getUInt("session_number"), 1u);

    store.setString("hello", "world");
    store.save();
    std::string plain = folder.read("savedata.xml");
    // The plain copy starts with an XML declaration and puts each child of root on its own
    // tab-indented line.
    EXPECT_EQ(plain.rfind("<?xml", 0), 0u);
    EXPECT_NE(plain.find("\n\t<device"), std::string::npos);
    pugi::xml_document saved;
    ASSERT_TRUE(parseXmlText(saved, plain));
    pugi::xml_node root = saved.child("root");
    EXPECT_EQ(root.child("device").attribute("id").value(), kOurDevice);
    EXPECT_STREQ(root.child("session_number").attribute("value").value(), "1");
    EXPECT_STREQ(root.child("version").attribute("value").value(), "2");
    EXPECT_STREQ(root.child("hello").attribute("value").value(), "world");
    // The first save writes no backup; the backup only appears on the next sound load, as the
    // lines below check.
    EXPECT_FALSE(folder.exists("savedata2.dat"));

    // The next start reads the packed copy, counts itself and backs it up.
    UserData::destroyInstance();
    // Each load raises session_number by one, so the reload after a first-run save reads 2.
    EXPECT_EQ(UserData::shared().getUInt("session_number"), 2u);
    EXPECT_EQ(UserData::shared().getString("hello"), "world");
    EXPECT_TRUE(folder.exists("savedata2.dat"));
}

TEST(UserData, TypedReading) {
    StoreTestFolder folder;
    UserData& store = UserData::shared();
    store.setString("empty", "");
    // A stored empty string counts as missing, so both the string and the int readers fall back to
    // the default.
    EXPECT_EQ(store.getString("empty", "default"), "default");
    EXPECT_EQ(store.getInt("empty", 4), 4);

    const std::pair<const char*, bool> bools[] = {
        {"yes", true}, {"Yes", true}, {"true", true}, {"True", true}, {"TRUE", false}, {"no", false}, {"1", false}};
    // Only yes, Yes, true and True read as true; "TRUE" and "1" read as false even when the
    // default is true.
    for (auto [text, expected] : bools) {
        store.setString("flag", text);
        EXPECT_EQ(store.getBool("flag", !expected), expected) << text;
    }
    // getInt reads a leading number and stops at the first character that cannot continue it.
    // "abc" gives 0 rather than the default 99, a leading space is skipped, and "3.9" gives 3.
    const std::pair<const char*, int> ints[] = {{"42abc", 42}, {"abc", 0}, {"-7", -7}, {" 12", 12}, {"3.9", 3}};
    for (auto [text, expected] : ints) {
        store.setString("number", text);
        EXPECT_EQ(store.getInt("number", 99), expected) << text;
    }
    // Values above INT_MAX survive the unsigned setter and getter unchanged.
    store.setUInt("big", 4000000000u);
    EXPECT_EQ(store.getUInt("big"), 4000000000u);
    store.setFloat("x", -730.25f);
    EXPECT_FLOAT_EQ(store.getFloat("x"), -730.25f);
    EXPECT_FLOAT_EQ(store.getFloat("missing", 1.5f), 1.5f);
    // The float reader takes the leading number, so "2..2" reads as 2.
    store.setString("range", "2..2");
    EXPECT_FLOAT_EQ(store.getFloat("range"), 2.f);
}

TEST(UserData, KeysThatAreNoXmlNamesAreRefused) {
    StoreTestFolder folder;
    UserData& store = UserData::shared();
    // Keys that cannot be XML element names (empty, with a space, a leading digit, '<' or ':') are
    // ignored by the setter, so the getter returns the default.
    for (const char* key : {"", "two words", "1st", "a<b", "x:y"}) {
        store.setString(key, "value");
        EXPECT_EQ(store.getString(key, "default"), "default") << key;
    }
    // Letters, digits, '_', '-' and '.' after a leading letter are accepted, and such a key
    // survives a save and a reload.
    store.setString("fine_key-1.2", "kept");
    store.save();
    UserData::destroyInstance();
    EXPECT_EQ(UserData::shared().getString("fine_key-1.2"), "kept");
}

TEST(UserData, RestoresFromTheBackupWithoutRewritingIt) {
    StoreTestFolder folder;
    UserData::shared().setInt("gold", 5);
    UserData::shared().save();
    UserData::destroyInstance();
    // Loading the saved primary is what writes savedata2.dat; the assert makes sure the backup
    // exists before the primary is removed.
    UserData::shared();  // a sound load writes the backup
    ASSERT_TRUE(folder.exists("savedata2.dat"));

    // With no primary, the next load has to come from the backup.
    folder.remove("savedata.dat");
    ino_t backup = inodeOf(folder.file("savedata2.dat"));
    UserData::destroyInstance();
    EXPECT_EQ(UserData::shared().getInt("gold"), 5);
    // Restoring from the backup does not rewrite it: the inode is the same as before the reload.
    EXPECT_EQ(inodeOf(folder.file("savedata2.dat")), backup);

    // The save recreates savedata.dat, so the following load is sound again and writes a new
    // backup with a different inode.
    UserData::shared().save();
    EXPECT_TRUE(folder.exists("savedata.dat"));
    UserData::destroyInstance();
    UserData::shared();
    EXPECT_NE(inodeOf(folder.file("savedata2.dat")), backup);
}

TEST(UserData, SavesFromAnotherBuildAreDiscarded) {
    StoreTestFolder folder;
    // All three copies carry a foreign device id. The store must start empty, stamp its own id,
    // and leave no foreign text in the plain copy after it saves.
    std::string foreign = saveText("another-build-0000000000000", "foreign");
    folder.write("savedata.dat", packedSave(foreign));
    folder.write("savedata2.dat", packedSave(foreign));
    folder.write("savedata.xml", foreign);

    UserData& store = UserData::shared();
    EXPECT_EQ(store.getString("where", "none"), "none");
    EXPECT_EQ(store.document().child("root").child("device").attribute("id").value(), kOurDevice);
    store.save();
    EXPECT_EQ(readPackedDocument(folder.file("savedata.dat"), "savedata.xml")
                  ->child("root").child("device").attribute("id").value(),
              kOurDevice);
    EXPECT_EQ(folder.read("savedata.xml").find("another-build"), std::string::npos);
}

// Whatever the primary copy holds, the game starts and falls back: to the
// backup, then to the plain copy, then to an empty document.
TEST(UserData, CorruptSavesFallBack) {
    // The primary-file cases below assume this layout: four bytes of name length, the scrambled
    // name, then four bytes of data length. The length cases overwrite one of these fields and
    // keep the rest of a good file.
    const std::string good = packedSave(saveText(kOurDevice, "primary"));
    const std::string name = packed::scramble("savedata.xml");
    const std::pair<const char*, std::string> corruptions[] = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"garbage", "PK\x03\x04 this is no save at all \xff\xfe"},
        {"foreign", packedSave(saveText("another-build-0000000000000", "primary"))},
        {"lying name length", std::string("\xff\xff\xff\x7f", 4) + good.substr(4)},
        {"negative data length", good.substr(0, 4 + name.size()) + std::string("\xf0\xff\xff\xff", 4) +
                                     good.substr(8 + name.size())},
        {"entry is no XML", packed::encodeEntry("savedata.xml", "<root><device id=")},
        {"other entry name", packed::encodeEntry("other.xml", saveText(kOurDevice, "primary"))},
    };
    // GoodBackup adds a sound backup; GoodPlain adds only a plain copy; BothCopiesBadButPlain
    // gives the backup the same corruption plus a sound plain copy; Nothing leaves the damaged
    // primary alone.
    enum Fallback { GoodBackup, GoodPlain, BothCopiesBadButPlain, Nothing };
    struct Expectation {
        Fallback fallback;
        const char* where;
    };
    const Expectation expectations[] = {
        {GoodBackup, "backup"}, {GoodPlain, "plain"}, {BothCopiesBadButPlain, "plain"}, {Nothing, "none"}};

    // The 8 corruptions times 4 fallbacks give 32 loads, each in its own fresh folder so no file
    // carries over.
    for (const auto& [what, bytes] : corruptions) {
        for (const auto& expected : expectations) {
            SCOPED_TRACE(std::string(what) + " / " + expected.where);
            StoreTestFolder folder;
            folder.write("savedata.dat", bytes);
            if (expected.fallback == GoodBackup) folder.write("savedata2.dat", packedSave(saveText(kOurDevice, "backup")));
            if (expected.fallback == BothCopiesBadButPlain) folder.write("savedata2.dat", bytes);
            if (expected.fallback == GoodPlain || expected.fallback == BothCopiesBadButPlain)
                folder.write("savedata.xml", "<?xml version=\"1.0\"?>\n" + saveText(kOurDevice, "plain"));

            UserData& store = UserData::shared();
            EXPECT_EQ(store.getString("where", "none"), expected.where);
            // None of the fallback documents holds a session_number, so whichever copy is taken,
            // the load counts 1.
            EXPECT_EQ(store.getUInt("session_number"), 1u);
            EXPECT_EQ(store.document().child("root").child("device").attribute("id").value(), kOurDevice);
            store.save();
            // Whatever was loaded, the next save leaves a primary that reads back with a root.
            EXPECT_TRUE(readPackedDocument(folder.file("savedata.dat"), "savedata.xml")->child("root"));
        }
    }
}

TEST(UserData, LevelCompletionOnlyAdvancesInOrder) {
    StoreTestFolder folder;
    UserData& store = UserData::shared();
    // Completing level 3 while level_passed is 5 only marks level 3; it does not move the counter
    // back.
    store.setInt("level_passed", 5);
    store.setLevelComplete(3);
    EXPECT_EQ(store.getInt("level_passed"), 5);
    EXPECT_TRUE(store.isLevelComplete(3));
    EXPECT_EQ(store.getString("level_3complite_"), "complite_yes");
    // Only completing the level equal to level_passed advances it, here from 5 to 6.
    store.setLevelComplete(5);
    EXPECT_EQ(store.getInt("level_passed"), 6);
    EXPECT_FALSE(store.isLevelComplete(4));
    // The mark must match exactly, so "complite_yes" with a trailing space does not count as
    // complete.
    store.setString("level_4complite_", "complite_yes ");
    EXPECT_FALSE(store.isLevelComplete(4));
    // A save holding the largest level does not overflow.
    store.setInt("level_passed", INT_MAX);
    // At INT_MAX, completing that level leaves the counter at INT_MAX instead of wrapping.
    store.setLevelComplete(INT_MAX);
    EXPECT_EQ(store.getInt("level_passed"), INT_MAX);
}

TEST(UserData, StarsOnlyRiseAndTheFirstWinRecordsReplays) {
    StoreTestFolder folder;
    UserData& store = UserData::shared();
    store.addReplay(2, 1);
    // addReplay returns the new count, so the second call gives 2.
    EXPECT_EQ(store.addReplay(2, 1), 2);
    // A zero-star result records no replays into level_2mode_1replaybw_.
    store.setLevelStars(2, 1, 0);
    EXPECT_EQ(store.getInt("level_2mode_1replaybw_"), 0);
    // The first win with stars copies the current replay count, 2, into level_2mode_1replaybw_.
    store.setLevelStars(2, 1, 2);
    EXPECT_EQ(store.getLevelStars(2, 1), 2);
    EXPECT_EQ(store.getInt("level_2mode_1replaybw_"), 2);

    store.addReplay(2, 1);
    // A lower star count is ignored. The later rise to 3 stars keeps the replay record at 2, even
    // though a third replay was added, because only the first win records it.
    store.setLevelStars(2, 1, 1);
    EXPECT_EQ(store.getLevelStars(2, 1), 2);
    store.setLevelStars(2, 1, 3);
    EXPECT_EQ(store.getLevelStars(2, 1), 3);
    EXPECT_EQ(store.getInt("level_2mode_1replaybw_"), 2);
    EXPECT_EQ(store.getLevelStars(2, 0), 0);
}

TEST(UserData, BonusItemsNeverGoBelowZero) {
    StoreTestFolder folder;
    UserData& store = UserData::shared();
    // The count is stored under "bonusitem" followed by the item name; adding -5 to 3 stops at 0.
    EXPECT_EQ(store.addBonusItem("bonusitem_dynamit", 3), 3);
    EXPECT_EQ(store.addBonusItem("bonusitem_dynamit", -5), 0);
    EXPECT_EQ(store.getInt("bonusitembonusitem_dynamit"), 0);
    store.setInt("bonusitembonusitem_landmine", 2147483000);
    // 2147483000 + 1000 would pass INT_MAX, so the count stops at 2147483647.
    EXPECT_EQ(store.addBonusItem("bonusitem_landmine", 1000), 2147483647);
}

TEST(UserData, BestScoresSumUpToThePassedLevel) {
    StoreTestFolder folder;
    UserData& store = UserData::shared();
    store.setInt("level_passed", 2);
    store.setInt("levelsscores3", 1000);
    // setLevelBestScore returns the best score kept, so the later 5 leaves 30.
    EXPECT_EQ(store.setLevelBestScore(0, 10), 10);
    EXPECT_EQ(store.setLevelBestScore(2, 30), 30);
    EXPECT_EQ(store.setLevelBestScore(2, 5), 30);
    // The total sums levels 0..level_passed: 10 + 0 + 30 = 40. The 1000 stored for level 3 lies
    // beyond level 2 and is left out.
    EXPECT_EQ(store.getInt("totalscores"), 40);
    store.setInt("level_passed", 2147483647);  // a damaged save must not stall the level end
    store.setLevelBestScore(1, 20);
    // With level_passed at INT_MAX the sum still finishes, and it now includes level 3: 10 + 20 +
    // 30 + 1000 = 1060.
    EXPECT_EQ(store.getInt("totalscores"), 1060);
}

TEST(UserData, ProfilesKeepTheirKeysApart) {
    StoreTestFolder folder;
    UserData& store = UserData::shared();
    store.setString("x", "root");
    // After selecting a profile, keys are read and written under a root child named after it, so
    // the root's "x" is not visible here.
    store.selectProfile("p1");
    EXPECT_EQ(store.getString("x", "none"), "none");
    store.setString("x", "profile");
    store.setLaunchMode(1);
    EXPECT_EQ(store.getString("x"), "profile");

    pugi::xml_node root = store.document().child("root");
    EXPECT_STREQ(root.child("x").attribute("value").value(), "root");
    // The current profile is recorded at the root, and the assert below checks that it does not
    // appear inside the profile.
    EXPECT_STREQ(root.child("current").attribute("value").value(), "p1");
    EXPECT_STREQ(root.child("p1").child("x").attribute("value").value(), "profile");
    EXPECT_STREQ(root.child("p1").child("activated").attribute("value").value(), "yes");
    EXPECT_STREQ(root.child("p1").child("level_launchmode").attribute("value").value(), "1");
    EXPECT_FALSE(root.child("p1").child("current"));

    // A name with a space is refused and p1 stays current.
    store.selectProfile("not a name");
    EXPECT_EQ(store.currentProfile(), "p1");
}

TEST(UserData, PlatformKeysLiveInTheSave) {
    StoreTestFolder folder;
    // After install, the platform key-value store reads and writes UserData keys, so a value set
    // through it reloads as a plain save key.
    UserDataKeyValueStore::install();
    KeyValueStore& keys = ServicePlugin::shared().keyValueStore();
    EXPECT_EQ(keys.get("tappoints", "0"), "0");
    keys.set("tappoints", "15");
    keys.save();
    UserData::destroyInstance();
    EXPECT_EQ(UserData::shared().getInt("tappoints"), 15);
    EXPECT_EQ(keys.get("tappoints"), "15");
    // The plugin singleton is dropped, so the installed key store does not outlast this test's
    // folder.
    ServicePlugin::destroyInstance();
}

// A child saves over and over and is killed at random moments; every time,
// each save file must still hold one whole document.
TEST(UserData, SavesSurviveBeingKilledAtAnyMoment) {
    StoreTestFolder folder;
    // The counter in decimal, then 40000 copies of one letter picked by the counter modulo 26; for
    // example, 27 gives "27" and 40000 'b'. Every whole file is therefore over 40000 bytes, and a
    // payload that does not match its counter shows a torn document.
    auto payloadFor = [](int counter) {
        return std::to_string(counter) + std::string(40000, static_cast<char>('a' + counter % 26));
    };
    auto expectWhole = [&](const pugi::xml_node& root, const char* what) {
        ASSERT_TRUE(root) << what;
        EXPECT_EQ(root.child("device").attribute("id").value(), kOurDevice) << what;
        int counter = root.child("counter").attribute("value").as_int(-1);
        ASSERT_GE(counter, 0) << what;
        EXPECT_EQ(root.child("payload").attribute("value").value(), payloadFor(counter)) << what;
    };

    // One save before any fork, so both files exist and are whole before the first kill.
    UserData::shared().setInt("counter", 0);
    UserData::shared().setString("payload", payloadFor(0));
    UserData::shared().save();

    // A fixed seed makes the kill moments repeat from run to run.
    std::mt19937 random(99);
    for (int round = 0; round < 40; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child shares the parent's loaded store and saves in a loop until it is killed; _exit
        // skips the exit handlers inherited from the parent.
        if (child == 0) {
            UserData& store = UserData::shared();
            for (int i = 1; i < 1000000; ++i) {
                store.setInt("counter", i);
                store.setString("payload", payloadFor(i));
                store.save();
            }
            _exit(0);
        }
        // Kill at a random moment, or at once when a save file is seen cut
        // short: a writer that is not atomic is caught in the act.
        auto killAt = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 15000);
        // A file under 40000 bytes cannot be a whole save, so seeing one means a write is in
        // progress in place.
        auto looksCut = [&](const char* name) {
            struct stat info {};
            return ::stat(folder.file(name).c_str(), &info) == 0 && info.st_size < 40000;
        };
        while (std::chrono::steady_clock::now() < killAt && !looksCut("savedata.dat") && !looksCut("savedata.xml")) {
        }
        kill(child, SIGKILL);
        int status = 0;
        // Reaping the child makes sure nothing is still writing while the files are checked.
        waitpid(child, &status, 0);

        SCOPED_TRACE("round " + std::to_string(round));
        expectWhole(readPackedDocument(folder.file("savedata.dat"), "savedata.xml")->child("root"), "savedata.dat");
        pugi::xml_document plain;
        EXPECT_TRUE(parseXmlText(plain, folder.read("savedata.xml")));
        expectWhole(plain.child("root"), "savedata.xml");
        UserData::destroyInstance();
        // A fresh load from the surviving files must also yield a whole document.
        expectWhole(UserData::shared().document().child("root"), "loaded");
    }
}

namespace {

// Like saveText, but with a serial attribute on root that decides which copy was saved last.
std::string savedText(const std::string& serial, const std::string& where) {
    return "<root serial=\"" + serial + "\"><device id=\"" + kOurDevice + "\"/><where value=\"" + where +
           "\"/></root>";
}

// Collects what the game logs while it lives, and puts the old sink back.
class LogCapture {
public:
    // Keeps the previous sink and appends each message with a newline; the destructor restores
    // that sink.
    LogCapture() : old_(engine::logSink()) {
        engine::setLogSink([this](const std::string& message, bool) { lines += message + "\n"; });
    }
    ~LogCapture() { engine::setLogSink(old_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::string lines;

private:
    engine::LogSink old_;
};

} // namespace

// A plain copy among the game's resources must never stand in for the
// player's own backup.
TEST(UserData, SaveFilesAreReadFromTheSaveFolderOnly) {
    StoreTestFolder folder;
    // Constructing this second folder also switched the writable path to it and dropped the store.
    StoreTestFolder resources;
    auto* files = engine::FileUtils::getInstance();
    const std::string oldRoot = files->getResourceRoot();
    files->setResourceRoot(resources.path());
    // Points the writable path back at the save folder after the second folder took it over.
    engine::FileUtils::getInstance()->setWritablePath(folder.path());
    resources.write("savedata.xml", saveText(kOurDevice, "resources"));
    resources.write("savedata.dat", packedSave(saveText(kOurDevice, "resources")));
    folder.write("savedata.dat", "no save at all");
    folder.write("savedata2.dat", packedSave(saveText(kOurDevice, "backup")));

    UserData::destroyInstance();
    // The junk primary makes the store look further; it must take the save folder's backup, not
    // the resource root's copies.
    EXPECT_EQ(UserData::shared().getString("where", "none"), "backup");
    folder.remove("savedata2.dat");
    folder.write("savedata.xml", saveText(kOurDevice, "plain"));
    UserData::destroyInstance();
    // With no backup, the save folder's plain copy is taken over the resource copies.
    EXPECT_EQ(UserData::shared().getString("where", "none"), "plain");
    UserData::destroyInstance();
    // The store is dropped before the resource root is restored, so no instance outlives these
    // folders.
    files->setResourceRoot(oldRoot);
}

// Both copies whole: the one saved last wins; a tie keeps the packed copy.
TEST(UserData, TheCopySavedLastWins) {
    struct Case {
        const char* packedSerial;
        const char* plainSerial;
        const char* where;
    };
    // A higher serial wins, equal serials keep packed, and an empty serial loses to a present one.
    // A serial that is not a number, set against an empty one, still leaves the packed copy.
    const Case cases[] = {
        {"1", "2", "plain"}, {"3", "2", "packed"}, {"4", "4", "packed"}, {"", "1", "plain"}, {"7", "", "packed"},
        {"x", "", "packed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.packedSerial) + " / " + c.plainSerial);
        StoreTestFolder folder;
        folder.write("savedata.dat", packedSave(savedText(c.packedSerial, "packed")));
        folder.write("savedata.xml", savedText(c.plainSerial, "plain"));
        EXPECT_EQ(UserData::shared().getString("where"), c.where);
    }
}

// The packed copy cannot be written: save says so, and the next start still
// finds the progress in the plain copy instead of an older backup.
TEST(UserData, AFailedPackedWriteIsReportedAndLosesNothing) {
    StoreTestFolder folder;
    UserData::shared().setInt("gold", 1);
    ASSERT_TRUE(UserData::shared().save());
    UserData::destroyInstance();
    // This second load writes the backup, which holds gold 1.
    ASSERT_EQ(UserData::shared().getInt("gold"), 1);  // and backs it up
    folder.remove("savedata.dat");
    // A non-empty directory at the primary's path makes the packed write fail.
    std::filesystem::create_directories(folder.file("savedata.dat") + "/in-the-way");

    LogCapture log;
    UserData::shared().setInt("gold", 2);
    EXPECT_FALSE(UserData::shared().save());
    // The failure log names the packed file's path.
    EXPECT_NE(log.lines.find(folder.file("savedata.dat")), std::string::npos) << log.lines;
    UserData::destroyInstance();
    // The next start takes gold 2 from the plain copy rather than the backup's 1.
    EXPECT_EQ(UserData::shared().getInt("gold"), 2);
    // Sessions: 1 on the first run, 2 after the first reload, 3 now, so the failed save still
    // wrote the session into the plain copy.
    EXPECT_EQ(UserData::shared().getUInt("session_number"), 3u);
}

// A temporary file left over (here one that cannot be replaced) does not
// block later packed writes.
TEST(UserData, ALeftoverTemporaryFileBlocksNothing) {
    StoreTestFolder folder;
    UserData::shared().setInt("gold", 1);
    ASSERT_TRUE(UserData::shared().save());
    for (const char* name : {"savedata.dat.tmp", "savedata.xml.tmp"})
        std::filesystem::create_directories(folder.file(name) + "/in-the-way");
    UserData::shared().setInt("gold", 2);
    EXPECT_TRUE(UserData::shared().save());
    EXPECT_EQ(readPackedDocument(folder.file("savedata.dat"), "savedata.xml")
                  ->child("root").child("gold").attribute("value").as_int(),
              2);
    UserData::destroyInstance();
    EXPECT_EQ(UserData::shared().getInt("gold"), 2);
}

// A document nested far deeper than the game ever writes counts as damaged:
// the next copy is taken, and the next save is as small as ever.
TEST(UserData, DeeplyNestedSavesAreDamaged) {
    const int levels = 100000;
    std::string deep;
    // Reserves room for all the open and close tags plus the wrapper, so the string is built
    // without reallocating.
    deep.reserve(static_cast<size_t>(levels) * 7 + 200);
    for (int i = 0; i < levels; ++i) deep += "<a>";
    for (int i = 0; i < levels; ++i) deep += "</a>";
    auto deepSave = [&](const std::string& where) {
        return "<root><device id=\"" + kOurDevice + "\"/><where value=\"" + where + "\"/>" + deep + "</root>";
    };
    enum Copy { Packed, Backup, Plain };
    struct Case {
        Copy deepCopy;
        bool otherCopies;
        const char* where;
    };
    // A deep primary falls back to the backup; a deep backup or a deep plain copy on its own
    // leaves an empty store; a deep plain copy beside sound packed copies leaves the packed
    // primary.
    const Case cases[] = {{Packed, true, "backup"}, {Backup, false, "none"}, {Plain, false, "none"},
                          {Plain, true, "packed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.deepCopy) + (c.otherCopies ? " with others" : " alone"));
        StoreTestFolder folder;
        if (c.deepCopy == Packed) folder.write("savedata.dat", packedSave(deepSave("deep")));
        if (c.deepCopy == Backup) folder.write("savedata2.dat", packedSave(deepSave("deep")));
        if (c.deepCopy == Plain) folder.write("savedata.xml", deepSave("deep"));
        if (c.otherCopies && c.deepCopy != Packed) folder.write("savedata.dat", packedSave(saveText(kOurDevice, "packed")));
        if (c.otherCopies && c.deepCopy != Backup) folder.write("savedata2.dat", packedSave(saveText(kOurDevice, "backup")));

        LogCapture log;
        EXPECT_EQ(UserData::shared().getString("where", "none"), c.where);
        // Each refusal logs a message containing "nested".
        EXPECT_NE(log.lines.find("nested"), std::string::npos) << log.lines;
        ASSERT_TRUE(UserData::shared().save());
        // Both new files stay under 1000 bytes, so none of the nesting is carried into the next
        // save.
        EXPECT_LT(folder.read("savedata.xml").size(), 1000u);
        EXPECT_LT(folder.read("savedata.dat").size(), 1000u);
    }
}

namespace {

// The files beside the save that hold a refused copy.
std::vector<std::string> refusedCopies(const StoreTestFolder& folder) {
    // Lists file names containing ".refused-" in the folder; the tests compare its size, so a
    // refused copy must be a single file.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        if (entry.path().filename().string().find(".refused-") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

// Hostile values in a save: a copy the game cannot take is kept beside it,
// byte for byte, before a fresh store can overwrite it; numbers out of their
// range are read within it, and the file keeps what it said.
TEST(UserData, HostileSavesAreKeptOrReadWithinRange) {
    std::string deep;
    // Only 50 nested levels, yet the first case still expects a refusal.
    for (int i = 0; i < 50; ++i) deep += "<a>";
    for (int i = 0; i < 50; ++i) deep += "</a>";
    auto save = [](const std::string& device, const std::string& keys) {
        return "<root><device id=\"" + device + "\"/><where value=\"mine\"/>" + keys + "</root>";
    };
    struct Case {
        const char* label;
        std::string text;
        bool refused;
        const char* logged;
        std::function<void(UserData&)> check;
    };
    const Case cases[] = {
        {"nested too deep", save(kOurDevice, deep), true, "nested deeper than any save", nullptr},
        {"another device", save("another-build-0000000000000", ""), true, "written by another build", nullptr},
        {"a newer game", save(kOurDevice, "<version value=\"99\"/>"), true, "newer game (version 99)", nullptr},
        {"damaged", "<root><device id=", true, "damaged", nullptr},
        {"level_passed -3", save(kOurDevice, "<level_passed value=\"-3\"/><levelsscores0 value=\"40\"/>"), false,
         "[level_passed] [-3] is outside 0..100000, read as 0",
         [](UserData& store) {
             EXPECT_EQ(store.levelPassed(), 0);
             store.setLevelComplete(0);
             EXPECT_EQ(store.levelPassed(), 1);
             // Level 0's stored 40 plus the new 25 gives 65, because the level passed was read as
             // 0 and then advanced to 1.
             EXPECT_EQ(store.setLevelBestScore(1, 25), 25);
             EXPECT_EQ(store.getInt("totalscores"), 65) << "a win counts the levels passed, not nothing";
         }},
        {"stars 999", save(kOurDevice, "<level_2mode_0scores_ value=\"999\"/>"), false, "read as 3",
         [](UserData& store) { EXPECT_EQ(store.getLevelStars(2, 0), 3); }},
        {"stars -5", save(kOurDevice, "<level_2mode_0scores_ value=\"-5\"/>"), false, "read as 0",
         [](UserData& store) {
             EXPECT_EQ(store.getLevelStars(2, 0), 0);
             // The -5 read as 0, so a single star is a rise and is kept.
             store.setLevelStars(2, 0, 1);
             EXPECT_EQ(store.getLevelStars(2, 0), 1);
         }},
        {"stars as text", save(kOurDevice, "<level_2mode_1scores_ value=\"three\"/>"), false,
         "[three] is not a whole number, read as 0", [](UserData& store) { EXPECT_EQ(store.getLevelStars(2, 1), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StoreTestFolder folder;
        folder.write("savedata.dat", packedSave(c.text));
        // The bytes are read before the store loads, so the kept copy can be compared with what
        // was on disk.
        const std::string original = folder.read("savedata.dat");
        LogCapture log;
        UserData& store = UserData::shared();
        // A refused save leaves the store empty; a save with out-of-range values still loads with
        // its keys.
        EXPECT_EQ(store.getString("where", "none"), c.refused ? "none" : "mine");
        if (c.check) c.check(store);
        EXPECT_NE(log.lines.find(c.logged), std::string::npos) << log.lines;
        ASSERT_TRUE(store.save());
        const std::vector<std::string> kept = refusedCopies(folder);
        if (!c.refused) {
            EXPECT_TRUE(kept.empty());
            continue;
        }
        // Exactly one refused copy, named after the primary with the ".refused-" suffix, holding
        // the original bytes, with its full path in the log.
        ASSERT_EQ(kept.size(), 1u) << "one copy, beside the save";
        EXPECT_EQ(kept[0].rfind("savedata.dat.refused-", 0), 0u) << kept[0];
        EXPECT_EQ(folder.read(kept[0]), original) << "kept as it was";
        EXPECT_NE(log.lines.find("kept as " + folder.file(kept[0])), std::string::npos) << log.lines;
        UserData::destroyInstance();
        // The reload finds the good save written above and adds no second refused copy.
        EXPECT_EQ(refusedCopies(folder).size(), 1u) << "the next start finds a good save and keeps nothing more";
    }
}
