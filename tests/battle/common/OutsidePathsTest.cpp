// Files named by data outside the resource folder are never opened, whatever
// kind they are: every name goes through the file service, which confines a
// relative name to its folder, and the places where data names a whole path
// refuse an absolute one by the same rule. Each outside file is a sound one of
// its kind, so opening it would show.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "battle/BattleFixtures.h"
#include "battle/economy/mlUnitInfo.h"
#include "battle/units/Unit.h"
#include "battle/waves/Wave.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "ml/resources/AudioEngine.h"
#include "ml/resources/ImageManager.h"
#include "ml/xml/Loader.h"

namespace {

namespace fs = std::filesystem;

// The resource root is base_/res and outside sits next to it, so "../outside" taken from the root
// reaches it. Every outside file is a valid file of its kind.
class OutsidePathsTest : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        base_ = fs::temp_directory_path() / ("velmarch-outside-" + std::to_string(::getpid()));
        fs::create_directories(base_ / "res/ini/units");
        fs::create_directories(base_ / "outside");
        // The outside unit is on the sky layer, which the wave-enemy case looks for to tell
        // whether the outside file was read.
        const std::string unit = "<unit type='node' unittype='creep' unitlayer='sky' health='7'/>";
        write("outside/secret.xml", unit);
        write("outside/wave.xml", "<wave><unit name='secret'/></wave>");
        fs::copy_file(std::string(VELMARCH_TEST_DATA) + "/atlas/fixture.png", base_ / "outside/secret.png");
        fs::copy_file(std::string(VELMARCH_TEST_DATA) + "/atlas/fixture.plist", base_ / "outside/secret.plist");
        fs::copy_file(std::string(VELMARCH_SOURCE_RESOURCES) + "/audio/sound_wav/bonus_dynamite.wav",
                      base_ / "outside/secret.wav");
        auto* files = engine::FileUtils::getInstance();
        oldRoot_ = files->getResourceRoot();
        // The search paths are saved and then emptied, so the root alone decides where a name is
        // found.
        oldPaths_ = files->getSearchPaths();
        files->setResourceRoot((base_ / "res").string());
        files->setSearchPaths({});
        files->purgeCachedEntries();
        // Dropping the unit info singleton makes the next lookup read files afresh instead of
        // answering from another test's cache.
        mlUnitInfo::destroyInstance();
        // Every log message is kept in log_, where each case looks for the refusal line.
        engine::setLogSink([this](const std::string& m, bool) { log_.push_back(m); });
    }
    void TearDown() override {
        // The sink is cleared first, since its lambda writes into this fixture.
        engine::setLogSink({});
        mlUnitInfo::destroyInstance();
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(oldRoot_);
        files->setSearchPaths(oldPaths_);
        files->purgeCachedEntries();
        std::error_code ec;
        fs::remove_all(base_, ec);
        BattleTest::TearDown();
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(base_ / name) << text; }
    bool refused(const std::string& path) const {
        for (const auto& line : log_)
            if (line.find("refused path outside the resources [" + path) != std::string::npos) return true;
        return false;
    }
    std::string absolute(const std::string& name) const { return (base_ / "outside" / name).string(); }

    fs::path base_;
    std::vector<std::string> log_;

private:
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
};

TEST_F(OutsidePathsTest, EveryKindOfFileNamedOutsideTheResourcesIsRefused) {
    struct Case {
        const char* kind;
        std::string path;  // as the data names it
        std::function<bool(const std::string&)> opens;  // true when the file was used
    };
    // Counts as used when the description was read and has a root element.
    auto description = [](const std::string& path) {
        pugi::xml_document doc;
        return xmlLoader::readDescription(path, doc) && doc.document_element();
    };
    // Counts as used when load_node built a node from the template.
    auto templated = [](const std::string& path) {
        pugi::xml_document doc;
        doc.load_string(("<node template='" + path + "'/>").c_str());
        engine::IntrusivePtr<engine::Node> node = xmlLoader::load_node(doc.document_element());
        return node != nullptr;
    };
    auto image = [](const std::string& path) { return ImageManager::shared().sprite(path) != nullptr; };
    // The atlas is loaded under a name built from the path's length. It counts as used if a frame
    // can then be found under that name.
    auto atlas = [](const std::string& path) {
        ImageManager::shared().loadAtlas(path, "outside" + std::to_string(path.size()));
        return ImageManager::shared().spriteFrame("outside" + std::to_string(path.size()) + "::block.png") != nullptr;
    };
    // playEffect gives -1 when nothing plays.
    auto sound = [](const std::string& path) { return AudioEngine::shared().playEffect(path) != -1; };
    // The unit name is the path less ".xml", and init looks it up under "ini/units/". So
    // "../../../outside/secret" climbs from res/ini/units up to base_ and then into outside. A sky
    // layer could only come from the outside file.
    auto waveEnemy = [](const std::string& path) {
        // A wave names its enemy; the battle looks its layer up in the unit's file.
        const std::string name = path.substr(0, path.size() - 4);
        Unit* unit = Unit::create();
        engine::IntrusivePtr<Unit> hold(unit);
        return unit->init("ini/units/", name + ".xml") || mlUnitInfo::shared().info(name).layer == Unit::kSky;
    };
    // The bullet name counts as accepted only if bulletFile is non-empty afterwards.
    auto bullet = [](const std::string& path) {
        Unit* unit = Unit::create();
        engine::IntrusivePtr<Unit> hold(unit);
        unit->init("", "");
        xmlLoader::set_property(unit, "bullet", path);
        return !unit->bulletFile().empty();
    };
    // readWave fills entries from the template, so any entry means the outside wave was read.
    auto waveTemplate = [](const std::string& path) {
        pugi::xml_document doc;
        doc.load_string(("<wave template='" + path + "' count='1'/>").c_str());
        return !battle::readWave(doc.document_element(), 0).entries.empty();
    };
    const std::vector<Case> cases = {
        {"description", "../outside/secret.xml", description},
        {"description", absolute("secret.xml"), [&](const std::string& p) { return templated(p); }},
        {"template", "../outside/secret.xml", templated},
        {"image", "../outside/secret.png", image},
        {"image", "ini/../../outside/secret.png", image},
        {"atlas", "../outside/secret.plist", atlas},
        {"sound", "../outside/secret.wav", sound},
        {"sound", absolute("secret.wav"), sound},
        {"wave enemy", "../../../outside/secret.xml", waveEnemy},
        {"wave enemy", "x/../../../../outside/secret.xml", waveEnemy},
        {"bullet", "../outside/secret.xml", bullet},
        {"bullet", absolute("secret.xml"), bullet},
        {"wave template", "../outside/wave.xml", waveTemplate},
        {"wave template", absolute("wave.xml"), waveTemplate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.path);
        // The log is cleared for each case, so a refusal logged by an earlier case cannot satisfy
        // this one.
        log_.clear();
        EXPECT_FALSE(c.opens(c.path)) << "the outside file was used";
        bool said = false;
        for (const auto& line : log_) said = said || line.find("refused path outside the resources") != std::string::npos;
        EXPECT_TRUE(said) << "a log line says why";
    }
    // The file service itself: a climbing name is found nowhere, even when the file is there.
    EXPECT_EQ(engine::FileUtils::getInstance()->fullPathForFilename("../outside/secret.xml"), "");
    EXPECT_TRUE(fs::exists(base_ / "res/../outside/secret.xml"));
}

} // namespace
