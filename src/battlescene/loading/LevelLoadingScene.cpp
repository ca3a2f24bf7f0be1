/*
 * Runs the loading screen between the map and a battle and decides when the battle starts.
 * initWithLevel loads the screen's description and a hint, then asks battle::levelRefusals about
 * the map. A refused level only shows why and goes back to the map after kRefusalShowTime. For a
 * playable level, the enemies are counted from the map's waves and their units' spawns, and
 * queueAtlases hands the fixed atlases and those enemies' optional bundles to a hidden
 * LayerLoader. update fills the bar and calls startBattle once the minimum time has passed and
 * ready_ is set.
 */
#include "battlescene/loading/LevelLoadingScene.h"

#include <algorithm>
#include <climits>

#include "battle/board/GameBoard.h"
#include "battle/check/MapCheck.h"
#include "battlescene/GameLayer.h"
#include "battlescene/GameScene.h"
#include "battlescene/levelend/BattleExits.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "ml/resources/ImageManager.h"
#include "ml/resources/Language.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"
#include "ml/text/NumberText.h"
#include "ml/widgets/Text.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NodePath.h"
#include "ml/xml/NumberAttributes.h"

namespace {
const std::string kShadowImage = "images/square.png";
const std::string kBarImage = "images/progbar2.png";
// The bar fills over this time; the battle is never built before it has passed.
constexpr float kMinimumShowTime = 0.001f;
// Macros the description may use while it is read.
const std::string kLevelIndexMacro = "loading_levelindex";
const std::string kLevelNumberMacro = "loading_levelnumber";

// Adds in a wider type and clamps, so counts from a damaged file stop at the int limits instead of
// wrapping.
int saturatedAdd(int a, long long b) { return int(std::clamp(a + b, (long long)INT_MIN, (long long)INT_MAX)); }

std::vector<LayerLoader::Atlas> atlasList(const pugi::xml_node& parent) {
    std::vector<LayerLoader::Atlas> list;
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element) list.push_back({child.attribute("path").value(), child.attribute("name").value()});
    return list;
}

// Every name at events/eventlist/wavegenerator/wave of a unit's file, one level deep.
class SpawnReader {
public:
    const std::vector<std::string>& spawnsOf(const std::string& unit) {
        auto found = spawns_.find(unit);
        if (found != spawns_.end()) return found->second;
        // The entry is made before reading, so a unit whose file is missing or unreadable is
        // cached as spawning nothing and is not read again.
        std::vector<std::string>& names = spawns_[unit];
        const std::string path = "ini/units/" + unit + ".xml";
        pugi::xml_document doc;
        if (!descriptionExists(path) || !xmlLoader::readDescription(path, doc)) return names;
        // Only wave names at this depth are read; the spawns of spawned units are not followed.
        for (pugi::xml_node events : doc.document_element().children("events"))
            for (pugi::xml_node list : events.children("eventlist"))
                for (pugi::xml_node generator : list.children("wavegenerator"))
                    for (pugi::xml_node wave : generator.children("wave")) {
                        std::string name = wave.attribute("name").value();
                        if (!name.empty()) names.push_back(std::move(name));
                    }
        return names;
    }

private:
    std::map<std::string, std::vector<std::string>> spawns_;
};

} // namespace

LevelLoadingScene* LevelLoadingScene::create(int levelIndex, int gameMode) {
    auto* scene = new LevelLoadingScene();
    if (scene->initWithLevel(levelIndex, gameMode)) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool LevelLoadingScene::initWithLevel(int levelIndex, int gameMode) {
    if (!initWithMainLayer(nullptr)) return false;
    setMainLayer(engine::Layer::create());
    setShadowResource(kShadowImage);
    // Index and mode are stored before loadDescription, whose macros use them.
    levelIndex_ = levelIndex;
    gameMode_ = gameMode;

    addProgressBar();
    loadDescription();
    // showHint reads the parameters the description just loaded, so it must come after
    // loadDescription.
    showHint();
    scheduleUpdate();
    // A refused level skips enemy counting, atlas loading, the "appearance" event and the replay
    // count; update then only waits to leave.
    refusals_ = battle::levelRefusals(GameBoard::mapFile(levelIndex), gameMode);
    if (!refusals_.empty()) {
        showRefusal();
        return true;
    }
    enemies_ = countEnemies(levelIndex, gameMode);
    queueAtlases();
    runEvent("appearance");
    // Only a level that will be played is counted as a replay.
    UserData::shared().addReplay(levelIndex, gameMode);
    return true;
}

void LevelLoadingScene::addProgressBar() {
    // The holder exists even without a picture, so showRefusal can always find "progress" to hide.
    auto* holder = engine::Node::create();
    holder->setName("progress");
    addChild(holder);
    engine::Sprite* image = ImageManager::shared().sprite(kBarImage);  // logs a missing picture
    if (!image) return;
    bar_ = engine::ProgressTimer::create(image);
    bar_->setName("bar");
    bar_->setType(engine::ProgressTimer::Type::Bar);
    bar_->setMidpoint(engine::Vec2(0, 0.5f));
    bar_->setBarChangeRate(engine::Vec2(1, 0));
    bar_->setPercentage(0);
    holder->addChild(bar_.get());
}

void LevelLoadingScene::loadDescription() {
    if (!descriptionExists(kDescription)) {
        engine::log("LevelLoadingScene: description not found [" + std::string(kDescription) + "]; the screen stays bare");
        return;
    }
    namespace macros = xmlLoader::macros;
    macros::set(kLevelIndexMacro, std::to_string(levelIndex_));
    // The number is built in long long so that index INT_MAX cannot overflow; index 0 shows as
    // number 1.
    macros::set(kLevelNumberMacro, std::to_string(static_cast<long long>(levelIndex_) + 1));
    load(kDescription);
    // Erased after load so that later descriptions do not see them.
    macros::erase(kLevelIndexMacro);
    macros::erase(kLevelNumberMacro);
}

bool LevelLoadingScene::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "resources") return NodeExt::loadXmlEntity(tag, element);
    // "resources" is read here instead of being built as a node. Optional atlases are grouped by
    // their bundle attribute, which queueAtlases matches against enemy unit names.
    atlases_ = atlasList(element.child("atlases"));
    for (pugi::xml_node child : element.child("optional").children()) {
        if (child.type() != pugi::node_element) continue;
        optional_[child.attribute("bundle").value()].push_back(
            {child.attribute("path").value(), child.attribute("name").value()});
    }
    return true;
}

int LevelLoadingScene::hintIndex(int counter, const ParamCollection& params) {
    // Example: counter 7 with "advice7" present gives 7; without it and with hintmax 3 it gives 7
    // % 3 = 1.
    if (params.count("advice" + std::to_string(counter))) return counter;
    int hintMax = 0;
    if (auto found = params.find("hintmax"); found != params.end())
        hintMax = xmlnumbers::integerText(found->second, 0, "hintmax of " + std::string(kDescription));
    if (hintMax < 1) return 0;
    const int index = counter % hintMax;
    // A negative counter still lands in range: -1 % 3 is -1, which moves to 2.
    return index < 0 ? index + hintMax : index;
}

void LevelLoadingScene::showHint() {
    UserData& store = UserData::shared();
    const int counter = store.getInt(progress::kLoadingHintIndex, 0);
    // The counter wraps to 0 instead of overflowing, so each level load moves on to the next hint.
    store.setInt(progress::kLoadingHintIndex, counter == INT_MAX ? 0 : counter + 1);
    const int index = hintIndex(counter, getParamCollection());
    const ParamCollection& params = getParamCollection();

    auto advice = params.find("advice" + std::to_string(index));
    engine::Node* label = getNodeByPath(this, "cloud/advice");
    if (advice == params.end()) {
        engine::log("LevelLoadingScene: no hint [advice" + std::to_string(index) + "] in " + kDescription);
    } else if (auto* text = dynamic_cast<Text*>(label)) {
        text->setKey(advice->second);  // a change of language translates it again
        text->setString(Language::shared().string(advice->second));
    } else if (auto* plain = dynamic_cast<engine::Label*>(label)) {
        plain->setString(Language::shared().string(advice->second));
    }
    // A "character<index>" parameter names a child that is shown beside the hint.
    if (auto character = params.find("character" + std::to_string(index)); character != params.end())
        if (engine::Node* node = getChildByName(character->second)) node->setVisible(true);
}

LevelLoadingScene::EnemyCounts LevelLoadingScene::countEnemies(int levelIndex, int gameMode) {
    EnemyCounts counts;
    const std::string path = GameBoard::mapFile(levelIndex);
    pugi::xml_document doc;
    // A map that is missing, unreadable or empty gives no counts.
    if (!descriptionExists(path) || !xmlLoader::readDescription(path, doc) || !doc.document_element()) return counts;
    xmlnumbers::Source source(path);
    SpawnReader spawns;
    auto addSpawns = [&](const std::string& unit) {
        for (const std::string& name : spawns.spawnsOf(unit)) counts[name] = saturatedAdd(counts[name], 1);
    };
    // Hard mode reads "waves_hard", and every other mode reads "waves".
    const pugi::xml_node waves = doc.document_element().child(gameMode == GameBoard::kHard ? "waves_hard" : "waves");
    for (pugi::xml_node wave : waves.children()) {
        if (wave.type() != pugi::node_element) continue;
        const std::string name = wave.attribute("name").value();
        if (!name.empty()) {
            const long long count = xmlnumbers::integer(wave, "count", 0);
            const bool nineFold = std::string(wave.attribute("template").value()) == kNineFoldTemplate;
            // A named wave adds its count, multiplied for the nine-fold template: count 4 gives
            // 36.
            counts[name] = saturatedAdd(counts[name], nineFold ? 9 * count : count);
            // The wave's spawns are added once per wave entry, whatever its count.
            addSpawns(name);
        }
        for (pugi::xml_node unit : wave.children()) {
            if (unit.type() != pugi::node_element) continue;
            const std::string unitName = unit.attribute("name").value();
            if (unitName.empty()) continue;
            // Each named child element counts as one enemy, plus its spawns.
            counts[unitName] = saturatedAdd(counts[unitName], 1);
            addSpawns(unitName);
        }
    }
    return counts;
}

int LevelLoadingScene::creepTotal() const {
    int total = 0;
    for (const auto& entry : enemies_) total = saturatedAdd(total, entry.second);
    return total;
}

void LevelLoadingScene::queueAtlases() {
    engine::LifeToken::Watch watch = lifeToken().watch();
    // The loader starts empty; its callback sets ready_ only while this scene's life token holds.
    loader_ = LayerLoader::create({}, engine::whileAlive(watch, [this] { ready_ = true; }));
    if (!loader_) {
        // Without a loader there is nothing to wait for.
        ready_ = true;
        return;
    }
    queued_ = atlases_;
    for (const auto& [unit, count] : enemies_) {
        auto bundle = optional_.find(unit);
        // A unit's optional bundle is queued only when the level sends at least one of that unit.
        if (count > 0 && bundle != optional_.end()) queued_.insert(queued_.end(), bundle->second.begin(), bundle->second.end());
    }
    loader_->addAtlases(queued_);
    loader_->setTag(kLoaderTag);
    // The loader's own bar stays hidden, and the scene's bar shows its percent instead; the tag
    // also serves as its z-order.
    loader_->setVisible(false);
    addChild(loader_.get(), kLoaderTag);
    // Nothing to wait for: the battle may follow at once.
    if (loader_->isDone()) ready_ = true;
}

void LevelLoadingScene::showRefusal() {
    for (const std::string& why : refusals_)
        engine::log("level " + std::to_string(levelIndex_) + " cannot be played: " + why);
    // The hint's place tells the player, naming the file and its line.
    const std::string& first = refusals_.front();
    // The text is kept up to the first ": ", so "a.xml:12: no waves" shows "a.xml:12"; without ":
    // " the whole line is shown.
    const size_t colon = first.find(": ");
    const std::string text = Language::shared().string("level_refused") + "\n" + first.substr(0, colon);
    if (auto* label = dynamic_cast<engine::Label*>(getNodeByPath(this, "cloud/advice"))) label->setString(text);
    // The loading text and the bar are hidden so that the screen shows only the refusal.
    if (engine::Node* loading = getNodeByPath(this, "loadingtext")) loading->setVisible(false);
    if (engine::Node* progress = getChildByName("progress")) progress->setVisible(false);
}

void LevelLoadingScene::update(float dt) {
    SmartScene::update(dt);
    elapsed_ += dt;
    if (!refusals_.empty()) {
        // switched_ keeps leaveToMap to a single call.
        if (elapsed_ >= kRefusalShowTime && !switched_) {
            switched_ = true;
            unscheduleUpdate();
            battlescene::leaveToMap();
        }
        return;
    }
    // The share of the minimum show time that has passed, capped at 100.
    const float shown = std::min(100.f, elapsed_ / kMinimumShowTime * 100.f);
    // The bar follows the slower of the two: the minimum time and the atlases.
    const float loaded = loader_ ? loader_->getPercent() : 100.f;
    // Example: with the time passed and the atlases at 40, the bar shows 40.
    if (bar_) bar_->setPercentage(std::min(shown, loaded));
    if (shown >= 100.f && ready_ && !switched_) startBattle();
}

void LevelLoadingScene::startBattle() {
    // The switch is marked and updates stop before building, so a failed build is not retried each
    // frame, and the screen stays as it is.
    switched_ = true;
    unscheduleUpdate();
    GameScene* battle = GameScene::create(levelIndex_, gameMode_);
    if (!battle) {
        engine::log("LevelLoadingScene: the battle of level " + std::to_string(levelIndex_) + " cannot be built");
        return;
    }
    // The new battle gets the total of all counted enemies and spawns.
    if (GameLayer* layer = battle->gameLayer()) layer->setCreepTotal(creepTotal());
    engine::Director::getInstance()->replaceScene(battle);
}
