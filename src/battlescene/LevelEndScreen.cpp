/*
 * Holds the installed level-end screen, falling back to a plain one that logs the result and
 * centres a line of text on the layer's interface.
 */
#include "battlescene/LevelEndScreen.h"

#include "battlescene/GameLayer.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "ml/resources/Language.h"
#include "ml/widgets/Text.h"

namespace battlescene {
namespace {

LevelEndScreen* g_screen = nullptr;

} // namespace

void LevelEndScreen::show(GameLayer& layer, const LevelOutcome& outcome) {
    engine::log(std::string("level finished: ") + (outcome.victory ? "victory" : "defeat") + ", stars " +
                std::to_string(outcome.stars) + ", lives " + std::to_string(outcome.livesLeft));
    Language& language = Language::shared();
    std::string text = language.string(outcome.victory ? "battle_result_victory" : "battle_result_defeat");
    // A victory with 3 stars reads as the victory string, then the stars string, then 3.
    if (outcome.victory) text += " " + language.string("battle_result_stars") + " " + std::to_string(outcome.stars);
    Text* label = Text::create(text);
    label->setName("result");
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    label->setPosition(size.width / 2, size.height / 2);
    layer.interfaceNode()->addChild(label, 1000);
}

LevelEndScreen& levelEndScreen() {
    static LevelEndScreen plain;
    // The installed screen is not owned here and must outlive its installation; setting null
    // brings back the plain one.
    return g_screen ? *g_screen : plain;
}

void setLevelEndScreen(LevelEndScreen* screen) { g_screen = screen; }

} // namespace battlescene
