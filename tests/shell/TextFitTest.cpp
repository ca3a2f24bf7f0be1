// Every described label with a fit size (its "strech", or the frame of the
// button it sits on) fits, in English and in Russian: none runs out of its box
// and none is squeezed out of shape (one way much narrower than the other)
// beyond what a reader takes for the same font. The shipped texts pass.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "battle/economy/mlTowersInfo.h"
#include "battlescene/menus/MenuParts.h"
#include "engine/AutoreleaseScope.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/View.h"
#include "ml/resources/Language.h"
#include "ml/widgets/LayerExt.h"
#include "ml/widgets/Text.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NodePath.h"
#include "ml/xml/Values.h"
#include "shell/Launch.h"
#include "shell/LevelLauncher.h"

namespace fs = std::filesystem;

namespace {

// A label may be this much narrower one way than the other: beyond it the letters read as another font.
constexpr float kMostSqueeze = 0.8f;
// Rounding of the letters' boxes.
constexpr float kSlack = 1.5f;

class TextFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        auto* files = engine::FileUtils::getInstance();
        oldRoot_ = files->getResourceRoot();
        oldWritable_ = files->getWritablePath();
        save_ = fs::temp_directory_path() / ("velmarch-textfit-" + std::to_string(getpid()));
        fs::create_directories(save_);
        files->setResourceRoot(VELMARCH_SOURCE_RESOURCES);
        files->setWritablePath(save_.string());
        auto view = engine::View::createOffscreen(1366, 768);
        ASSERT_TRUE(view);
        view->setDesignResolutionSize(1366, 768);
        engine::Director::getInstance()->setView(view.release());
        shell::launchSequence();
        shell::prepareBattle();
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        engine::AutoreleasePool::shared().drain();
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(oldRoot_);
        files->setWritablePath(oldWritable_);
        fs::remove_all(save_);
    }

    // Every label with a fit rule under `node`, its problems appended.
    void check(engine::Node* node, const std::string& where) {
        if (auto* text = dynamic_cast<Text*>(node); text && !text->getFitRule().empty() && !text->getString().empty()) {
            const std::string& rule = text->getFitRule();
            const engine::Size box = xmlvalues::toSize(rule.substr(0, rule.find(':')));
            const engine::Size size = text->getContentSize();
            const float sx = std::fabs(text->getScaleX()), sy = std::fabs(text->getScaleY());
            const float width = size.width * sx, height = size.height * sy;
            const std::string label = where + " [" + text->getName() + "] \"" + text->getString() + "\"";
            ++checked;
            if (width > box.width + kSlack || height > box.height + kSlack)
                problems.push_back(label + " overflows: " + std::to_string(int(width)) + "x" + std::to_string(int(height)) +
                                   " in " + std::to_string(int(box.width)) + "x" + std::to_string(int(box.height)));
            if (sx > 0 && sy > 0 && std::min(sx, sy) / std::max(sx, sy) < kMostSqueeze)
                problems.push_back(label + " is squeezed: scale " + std::to_string(sx) + " by " + std::to_string(sy));
        }
        for (const auto& child : node->getChildren()) check(child.get(), where);
    }

    // Loads one description as the game would and checks it, with the cards and switches its code fills.
    void loadAndCheck(const std::string& path, const std::string& where);

    std::vector<std::string> problems;
    int checked = 0;

private:
    std::string oldRoot_, oldWritable_;
    fs::path save_;
};

// The descriptions of the screens and dialogs (not units, maps or effects).
std::vector<std::string> screenDescriptions() {
    std::vector<std::string> paths;
    const fs::path ini = fs::path(VELMARCH_SOURCE_RESOURCES) / "ini";
    for (const char* folder : {"dialogs", "gamescene", "layers", "mapscene", "titlescene", "unitinfo", "templates",
                               "inventory", "quests", "shop"}) {
        if (!fs::is_directory(ini / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(ini / folder)) {
            if (entry.path().extension() != ".xml") continue;
            paths.push_back(fs::relative(entry.path(), fs::path(VELMARCH_SOURCE_RESOURCES)).generic_string());
        }
    }
    paths.push_back("ini/scores_map.xml");
    paths.push_back("ini/scores_inventory.xml");
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool typedRoot(const std::string& path) {
    pugi::xml_document doc;
    return xmlLoader::readDescription(path, doc) && doc.document_element().attribute("type");
}

}  // namespace

TEST_F(TextFitTest, EveryDescribedLabelFitsInEnglishAndRussian) {
    const std::vector<std::string> paths = screenDescriptions();
    ASSERT_GT(paths.size(), 30u);
    for (const char* language : {"en", "ru"}) {
        Language::shared().setLanguage(language);
        for (const std::string& path : paths) {
            // The level end names the gear won through macros: every kind in turn.
            const bool levelEnd = path.ends_with("victory.xml") || path.ends_with("defeat.xml");
            for (const char* gear : {"power", "rate", "radius", "crit", "critvalue", "empty"}) {
                if (!levelEnd && std::string_view(gear) != "power") break;
                for (int i = 1; levelEnd && i <= 3; ++i) xmlLoader::macros::set("gear" + std::to_string(i), gear);
                loadAndCheck(path, std::string(language) + " " + path + (levelEnd ? std::string(" ") + gear : ""));
                for (int i = 1; levelEnd && i <= 3; ++i) xmlLoader::macros::erase("gear" + std::to_string(i));
            }
        }
    }
    EXPECT_GT(checked, 100);
    std::string all;
    for (const std::string& problem : problems) all += "\n  " + problem;
    EXPECT_TRUE(problems.empty()) << problems.size() << " labels do not fit:" << all;
}

void TextFitTest::loadAndCheck(const std::string& path, const std::string& where) {
    // A typed root is a node of its own; the others are loaded into a layer, as the screens do.
    engine::IntrusivePtr<engine::Node> node;
    if (typedRoot(path)) {
        node = xmlLoader::load_node(path);
    } else {
        LayerExt* layer = LayerExt::create();
        layer->load(path);
        node = layer;
    }
    if (!node) return;
    check(node.get(), where);
    // The cards the tower menus fill in code: every tower at every level.
    if (engine::Node* desc = battlescene::findDescendant(node.get(), "desc");
        desc && (path.ends_with("menucreatetower.xml") || path.ends_with("menutower.xml"))) {
        const mlTowersInfo& table = mlTowersInfo::shared();
        for (const std::string& tower : table.towerNames()) {
            const mlTowersInfo::Tower* entry = table.tower(tower);
            for (int level = 1; entry && level <= entry->maxLevel; ++level) {
                battlescene::fillTowerDescription(desc, tower, level, level < entry->maxLevel ? level + 1 : 0);
                check(desc, where + " " + tower + std::to_string(level));
            }
        }
    }
    // The mode dialog names either mode on its switch.
    if (auto* mode = dynamic_cast<Text*>(getNodeByPath(node.get(), "menu/mode/normal/text"))) {
        for (const char* key : {"gamemode_normal", "gamemode_hard"}) {
            mode->setFitRule("200x54:min");
            mode->setString(Language::shared().string(key));
            check(mode, where + " " + key);
        }
    }
    engine::AutoreleasePool::shared().drain();
}
