/*
 * Shows the battle's gold, persistent gold, lives and wave counter in child labels of
 * scorenode.xml. init subscribes to each currency and to the wave generator under the node's
 * unique id and shows the current values at once; the destructor unsubscribes only when
 * subscribed_ is set. Gold amounts count to each new value, while lives are set directly. shown_
 * records the last amount for each currency.
 */
#include "battlescene/hud/ScoresNode.h"

#include <algorithm>

#include "battle/economy/ScoreCounter.h"
#include "battle/waves/WaveGenerator.h"
#include "engine/Label.h"
#include "ml/widgets/ActionText.h"

namespace {

// Maps a currency to its label's child name; any other currency gets an empty name.
const char* labelName(int currency) {
    switch (currency) {
        case ScoreCounter::kGold: return "gold";
        case ScoreCounter::kPersistentGold: return "goldpremium";
        case ScoreCounter::kLives: return "health";
        default: return "";
    }
}

// init subscribes exactly these currencies and the destructor unsubscribes exactly these, so both
// loops stay in step.
constexpr int kCurrencies[] = {ScoreCounter::kGold, ScoreCounter::kPersistentGold, ScoreCounter::kLives};

} // namespace

ScoresNode* ScoresNode::create() { return finishCreate(new ScoresNode()); }

bool ScoresNode::init() {
    // If the base init fails, no listener has been added yet, so subscribed_ stays false.
    if (!Node::init()) return false;
    setName("scores");
    load("ini/gamescene", "scorenode.xml");
    ScoreCounter& counter = ScoreCounter::shared();
    WaveGenerator& waves = WaveGenerator::shared();
    const int id = static_cast<int>(getUniqueId());
    for (int currency : kCurrencies) {
        counter.addListener(currency, id, [this, currency](int value) { showCurrency(currency, value); });
        // The first showing is at once, without counting.
        if (auto* label = dynamic_cast<engine::Label*>(getChildByName(labelName(currency))))
            label->setString(std::to_string(std::max(counter.amount(currency), 0)));
        // shown_ keeps the raw amount, which may be negative, while the label shows max(amount,
        // 0).
        shown_[currency] = counter.amount(currency);
    }
    waves.addWaveListener(id, [this](int current, int total) { showWaves(current, total); });
    subscribed_ = true;
    // Shows the waves at once, for example "3/10", before any wave event arrives.
    showWaves(waves.currentWave(), waves.totalWaves());
    return true;
}

ScoresNode::~ScoresNode() {
    if (!subscribed_) return;
    const int id = static_cast<int>(getUniqueId());
    for (int currency : kCurrencies) ScoreCounter::shared().removeListener(currency, id);
    WaveGenerator::shared().removeWaveListener(id);
}

void ScoresNode::showCurrency(int currency, int value) {
    auto* label = dynamic_cast<engine::Label*>(getChildByName(labelName(currency)));
    if (!label) return;
    // Lives skip the count and are clamped for display: a value of -2 shows "0".
    if (currency == ScoreCounter::kLives) {
        label->setString(std::to_string(std::max(value, 0)));
        shown_[currency] = value;
        return;
    }
    // A repeated value returns early and leaves the running count alone; for example, gold 50
    // followed by 50 again changes nothing.
    if (shown_.count(currency) && shown_[currency] == value) return;
    shown_[currency] = value;
    label->stopActionByTag(kCountTag);
    // The target is clamped at 0. No start value is set here, unlike ScoreLayer.
    ActionText* count = ActionText::create(kCountSeconds, true, static_cast<float>(std::max(value, 0)));
    count->setTag(kCountTag);
    label->runAction(count);
}

void ScoresNode::showWaves(int current, int total) {
    if (auto* label = dynamic_cast<engine::Label*>(getChildByName("waves")))
        label->setString(std::to_string(current) + "/" + std::to_string(total));
}
