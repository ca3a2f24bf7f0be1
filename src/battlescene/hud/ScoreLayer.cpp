/*
 * Keeps three labels of an XML layout in step with ScoreCounter's campaign currency, entry tickets
 * and time currency, and offers a "shop" button callback. create runs init and then initWith,
 * which loads the layout, registers one listener per currency under the node's unique id and fills
 * the labels at once. The destructor removes those same listeners, but only when subscribed_ shows
 * they were added. Gold counts up from shownGold_ to each new amount, so shownGold_ must always
 * hold the last target that was shown.
 */
#include "battlescene/hud/ScoreLayer.h"

#include "battle/economy/ScoreCounter.h"
#include "battlescene/levelend/BattleExits.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "ml/widgets/ActionText.h"
#include "ml/widgets/SmartScene.h"
#include "ml/xml/NodePath.h"

ScoreLayer* ScoreLayer::create(const std::string& path) {
    auto* layer = new ScoreLayer();
    // initWith runs only if init succeeds; on any failure the object is deleted instead of
    // autoreleased.
    if (layer->init() && layer->initWith(path)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool ScoreLayer::initWith(const std::string& path) {
    setContentSize(engine::Size());
    load(path);
    ScoreCounter& counter = ScoreCounter::shared();
    // The node's unique id is the key for all three listeners, and the destructor removes them
    // with the same id.
    const int id = static_cast<int>(getUniqueId());
    counter.addListener(ScoreCounter::kCampaign, id, [this](int value) { showGold(value); });
    counter.addListener(ScoreCounter::kEntry, id, [this](int value) { showFuel(value); });
    counter.addListener(ScoreCounter::kTime, id, [this](int value) { showTime(value); });
    subscribed_ = true;
    // The first gold amount is written directly, without counting, and it seeds shownGold_ so the
    // first change counts from the real amount rather than from 0.
    shownGold_ = counter.amount(ScoreCounter::kCampaign);
    if (auto* gold = dynamic_cast<engine::Label*>(getNodeByPath(this, "valuegold")))
        gold->setString("@" + std::to_string(shownGold_));
    showFuel(counter.amount(ScoreCounter::kEntry));
    showTime(counter.amount(ScoreCounter::kTime));
    return true;
}

ScoreLayer::~ScoreLayer() {
    // When initWith never ran, nothing was registered under this id, so there is nothing to
    // remove.
    if (!subscribed_) return;
    const int id = static_cast<int>(getUniqueId());
    for (int currency : {ScoreCounter::kCampaign, ScoreCounter::kEntry, ScoreCounter::kTime})
        ScoreCounter::shared().removeListener(currency, id);
}

std::string ScoreLayer::timeText(int seconds) {
    std::string text;
    // For 125, 125/60 = 2 gives "2m " and 125%60 = 5 appends "5s", giving "2m 5s"; 59 gives just
    // "59s".
    if (seconds / 60 > 0) text = std::to_string(seconds / 60) + "m ";
    if (seconds % 60 > 0) text += std::to_string(seconds % 60) + "s";
    return text;
}

void ScoreLayer::showGold(int value) {
    auto* label = dynamic_cast<engine::Label*>(getNodeByPath(this, "valuegold"));
    if (!label) return;
    // Stops any earlier count under kCountTag so that two counts never write the label at the same
    // time.
    label->stopActionByTag(kCountTag);
    ActionText* count = ActionText::create(kCountSeconds, true, static_cast<float>(value), "@");
    // The count runs from the last target to the new one. For example, going from 100 to 150
    // counts over kCountSeconds with the same "@" as the text set in initWith.
    count->setStartValue(static_cast<float>(shownGold_));
    count->setTag(kCountTag);
    label->runAction(count);
    // If a count is cut short, the next count starts from this target, not from the number on
    // screen.
    shownGold_ = value;
}

void ScoreLayer::showFuel(int value) {
    if (auto* label = dynamic_cast<engine::Label*>(getNodeByPath(this, "valuefuel")))
        label->setString(std::to_string(value));
}

void ScoreLayer::showTime(int value) {
    if (auto* label = dynamic_cast<engine::Label*>(getNodeByPath(this, "valuetime"))) label->setString(timeText(value));
}

void ScoreLayer::openShop() {
    auto* scene = dynamic_cast<SmartScene*>(engine::Director::getInstance()->getRunningScene());
    // Nothing happens unless the running scene is a SmartScene; an existing child named "shop"
    // blocks opening a second one.
    if (!scene || scene->getChildByName("shop")) return;
    // createShop returns null when no shop was set in BattleExits, and then nothing opens.
    if (engine::Layer* shop = battlescene::createShop(false)) {
        shop->setName("shop");
        scene->pushLayer(shop, true);
    }
}

MenuCallback ScoreLayer::get_callback_by_description(const std::string& text) {
    // The call is wrapped with whileAlive on this layer's life token; any other description gives
    // an empty callback.
    if (text == "shop") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { openShop(); });
    return MenuCallback();
}
