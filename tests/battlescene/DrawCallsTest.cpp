// A battle frame needs about one draw call per atlas and layer, however many
// enemies walk: the health bars, the units and their shots must not break each
// other's batches. Counted by the renderer on a fixed scene of level 1.
#include "battlescene/BattleSceneFixture.h"
#include "battle/waves/WaveSeams.h"
#include "battlescene/map/TowerPlace.h"
#include "engine/Renderer.h"
#include "engine/View.h"

namespace {

class DrawCallsTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        auto view = engine::View::createOffscreen(1366, 768);
        ASSERT_TRUE(view);
        view->setDesignResolutionSize(1366, 768);
        director->setView(view.release());
        ImageManager::shared().loadAtlas("images/effects.plist", "effects");
    }

    // Hurt enemies on every road, so each shows its health bar.
    static void addHurtCreeps(GameBoard& board, int count) {
        static const char* names[] = {"goblin", "orc", "wolf", "skeleton", "golem"};
        const int routes = static_cast<int>(board.routes().size());
        for (int i = 0; i < count; ++i) {
            battle::WaveSpawn spawn;
            spawn.unitName = names[i % 5];
            spawn.healthRate = 1000;
            spawn.routeIndex = routes > 0 ? i % routes : 0;
            board.spawnWaveUnit(spawn);
            Unit* unit = board.unitList().back().get();
            for (int s = 0; s < (i * 37) % 600; ++s) unit->mover().update(1.0f / 60);
            unit->setHealth(unit->fullHealth() / 2);
        }
    }

    int drawCalls() {
        director->mainLoop(1.0f / 60);
        return director->getRenderer()->lastFrameStats().drawCalls;
    }
};

}  // namespace

TEST_F(DrawCallsTest, ABattleFrameNeedsAboutOneCallPerAtlasWhateverTheCrowd) {
    GameLayer* layer = open(1, 3);
    ASSERT_NE(layer, nullptr);
    setGold(100000);
    static const char* kinds[] = {"archer", "frost", "tesla", "flame", "mortar", "arcane", "ballista", "poison"};
    GameBoard& board = layer->board();
    std::vector<engine::Vec2> places;
    for (const auto& place : layer->towerPlaces()) places.push_back(place->getPosition());
    int built = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        layer->selectPlace(places[i]);
        if (layer->selectedPlace() && board.buildTower(kinds[i % 8])) ++built;
        layer->clearSelectedPlace();
    }
    ASSERT_GE(built, 4);
    board.setBattleStarted();
    addHurtCreeps(board, 40);
    step(0.5f);
    const int few = drawCalls();
    addHurtCreeps(board, 160);
    step(0.5f);
    const int many = drawCalls();
    // Map, places and decorations, towers, creeps, shots, bars, the interface's texts and icons
    // (about 55 today; room for a few more buttons of the interface).
    EXPECT_LE(many, 90) << "with 40 enemies: " << few;
    // Four times the enemies (and their bars) add no more than a few switches between the atlases.
    EXPECT_LE(many - few, 12) << "with 40 enemies: " << few << ", with 200: " << many;
}
