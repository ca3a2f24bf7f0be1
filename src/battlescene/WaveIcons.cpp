/*
 * Keeps the icons of the pending wave and turns a click into the wave's start. readSettings should
 * run before add, because add gives each icon the countdown read there. A click pays the
 * early-start bonus, resumes the wave generator and removes every icon at once. Only the first add
 * plays the opening camera move, after which normal input is enabled.
 */
#include "battlescene/WaveIcons.h"

#include <algorithm>

#include "battle/board/GameReports.h"
#include "battle/economy/ScoreCounter.h"
#include "battle/waves/WaveGenerator.h"
#include "battlescene/BattleCamera.h"
#include "battlescene/BattleInput.h"
#include "battlescene/GameLayer.h"
#include "battlescene/hud/WaveIcon.h"
#include "engine/ActionsInstant.h"
#include "ml/resources/AudioEngine.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NumberAttributes.h"

using engine::Vec2;

namespace battlescene {

WaveIcons::WaveIcons(GameLayer& layer) : layer_(layer) {}
WaveIcons::~WaveIcons() = default;

void WaveIcons::readSettings(const pugi::xml_node& mapRoot, bool hard) {
    pugi::xml_node modeNode = mapRoot.child(hard ? "hard" : "normal");
    // The mode's node (hard or normal) is read when present, otherwise the map root itself; with
    // no wave_cooldown in either, the 20-second default applies.
    waveCooldown_ = xmlnumbers::real(modeNode ? modeNode : mapRoot, "wave_cooldown", kDefaultWaveCooldown);
    const std::string path = "ini/gameparams.xml";
    xmlnumbers::Source source(path);
    pugi::xml_document doc;
    // If gameparams cannot be read, the bonus keeps its current value, which is 0 on a new object.
    if (!xmlLoader::readDescription(path, doc)) return;
    for (pugi::xml_node param : doc.document_element().children()) {
        // Each matching param overwrites the one before, so the last one in the file wins.
        if (std::string(param.attribute("name").value()) == "max_score_for_start_wave")
            maxEarlyStartBonus_ = xmlnumbers::integer(param, "value", 0);
    }
}

void WaveIcons::add(Vec2 point, const battle::Wave& wave, float delay) {
    WaveIcon* icon = WaveIcon::create(
        point, [this](WaveIcon* clicked, float elapsed, float duration) { onClicked(clicked, elapsed, duration); },
        delay, waveCooldown_);
    if (icon) {
        icon->setName("waveicon");
        layer_.interfaceNode()->addChild(icon, 99);
        icons_.emplace_back(icon);
    } else {
        // Without its icon the wave still comes when its countdown ends.
        layer_.runDelayed(delay, [this] {
            if (!layer_.isFinished() && WaveGenerator::shared().isPending()) startPendingWave();
        });
    }
    battle::gameReports().tutorialEvent("level_waveicon" + std::to_string(wave.index));
    // Only the first call reaches the camera move; the level index is captured now for the
    // tutorial event sent when the move ends.
    if (!firstPending_) return;
    firstPending_ = false;
    const int level = layer_.board().levelIndex();
    layer_.camera().startOpeningMove(point, [this, level] {
        // The layer may have finished during the move; input is then left as it is.
        if (!layer_.isFinished()) layer_.enableNormalInput();
        battle::gameReports().tutorialEvent("level" + std::to_string(level) + "_enter");
    });
}

int WaveIcons::earlyStartBonus(int maxBonus, float elapsed, float duration) {
    // A countdown of about zero leaves no unused share to pay for.
    if (duration <= 0.001f) return 0;
    // Example: max 30 with 5 of 20 seconds elapsed gives used 0.25 and a bonus of int(30 * 0.75) =
    // 22; elapsed past the duration clamps to 1 and pays 0.
    const float used = std::min(std::max(elapsed / duration, 0.0f), 1.0f);
    return static_cast<int>(static_cast<float>(maxBonus) * (1 - used));
}

void WaveIcons::onClicked(WaveIcon* icon, float elapsed, float duration) {
    const int bonus = earlyStartBonus(maxEarlyStartBonus_, elapsed, duration);
    if (bonus > 0) {
        ScoreCounter::shared().add(ScoreCounter::kGold, bonus, false);
        layer_.showScorePopup(bonus, icon->getPosition());
    }
    startPendingWave();
}

void WaveIcons::startPendingWave() {
    WaveGenerator::shared().resume();
    removeAll();
    battle::gameReports().tutorialEvent("level" + std::to_string(layer_.board().levelIndex()) + "_startwave");
}

void WaveIcons::removeAll() {
    // Handlers of an icon may be running: it leaves the tree after this frame's callbacks.
    for (auto& icon : icons_) {
        icon->setVisible(false);
        icon->runAction(engine::RemoveSelf::create());
    }
    icons_.clear();
}

void WaveIcons::reveal() {
    for (auto& icon : icons_) icon->reveal();
}

void WaveIcons::onWaveStarted() {
    battle::gameReports().tutorialEvent("level_startwave" + std::to_string(WaveGenerator::shared().currentWave()));
    AudioEngine::shared().playEffect(xmlLoader::macros::parse("##wave_start##"));
}

} // namespace battlescene
