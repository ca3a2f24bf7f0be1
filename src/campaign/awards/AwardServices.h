#pragma once
// The awards' place in the game: achievements and statistics hear the
// battle, the level table asks the statistics for the difficulty, the battle
// drops real chests, the map offers the daily award, and a completed
// achievement shows its notice.
namespace battle { class LevelTable; }

namespace awards {

// Touches Collection and Achievements and connects them; `levelTable` is the
// table the battle used so far (entry costs and prizes stay its answers).
void installAwards(battle::LevelTable& levelTable);
// After the store was emptied: achievements and level results read it again.
void resetAwards();
// Everything back to the battle's neutral answers; the services are destroyed.
void shutdownAwards();

// Whether the map offers the daily award now (the map tutorial was seen).
bool dailyAwardOffered();

} // namespace awards
