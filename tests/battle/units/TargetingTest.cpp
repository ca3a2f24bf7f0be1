#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "battle/BattleFixtures.h"
#include "battle/units/Targeting.h"

namespace {

using engine::Vec2;

// The plain rule the target search must keep: valid old targets first, then
// the first valid units in board order up to the shooter's maximum.
std::vector<Unit*> plainChoice(const Unit::Targets& units, Unit* shooter, const engine::Size& map) {
    std::vector<Unit*> chosen;
    for (const auto& kept : shooter->targets())
        if (battle::canTarget(kept.get(), shooter, map)) chosen.push_back(kept.get());
    for (const auto& candidate : units) {
        if (static_cast<int>(chosen.size()) >= shooter->maxTargets()) break;
        if (std::find(chosen.begin(), chosen.end(), candidate.get()) != chosen.end()) continue;
        if (battle::canTarget(candidate.get(), shooter, map)) chosen.push_back(candidate.get());
    }
    return chosen;
}

class TargetingTest : public battletest::BattleTest {};

// Crowded random boards, including units on the map edge, dead ones, sticky
// targets that walked away and shooters whose range covers the whole map.
TEST_F(TargetingTest, SearchKeepsThePlainBoardOrderChoice) {
    const engine::Size map{1366, 768};
    std::mt19937 random(7);
    auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    const int kinds[] = {Unit::kCreep, Unit::kCreep, Unit::kTower, Unit::kHero, Unit::kDesant};
    const char* layers[] = {"earth", "sky", "sea"};

    for (int round = 0; round < 20; ++round) {
        Unit::Targets board;
        for (int i = 0; i < 150; ++i) {
            const int kind = kinds[random() % std::size(kinds)];
            Unit* unit = makeUnit(kind, {uniform(-20, map.width + 20), uniform(-20, map.height + 20)},
                                  random() % 10 == 0 ? 0.0f : 10.0f);
            xmlLoader::set_property(unit, "unitlayer", layers[random() % std::size(layers)]);
            if (kind != Unit::kCreep) {
                xmlLoader::set_property(unit, "radius", std::to_string(random() % 20 == 0 ? 3000 : uniform(0, 250)));
                xmlLoader::set_property(unit, "maxtargets", std::to_string(random() % 4));
                if (random() % 3 == 0) xmlLoader::set_property(unit, "allowtargets", layers[random() % 2]);
            }
            board.emplace_back(unit);
        }
        // Some shooters hold targets from an earlier step, valid or not any more.
        for (const auto& shooter : board)
            if (shooter->maxTargets() > 0 && random() % 2 == 0) shooter->setTargets({board[random() % board.size()]});

        std::vector<std::vector<Unit*>> expected;
        for (const auto& shooter : board) expected.push_back(plainChoice(board, shooter.get(), map));
        battle::assignTargets(board, map);
        for (size_t i = 0; i < board.size(); ++i) {
            if (board[i]->maxTargets() == 0) continue;
            std::vector<Unit*> got;
            for (const auto& t : board[i]->targets()) got.push_back(t.get());
            ASSERT_EQ(got, expected[i]) << "round " << round << ", shooter " << i;
        }
        for (const auto& unit : board) unit->reset();
    }
}

} // namespace
