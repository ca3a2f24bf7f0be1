#pragma once

namespace quests {

// Teaches the description checker the quest tree and the quest files: a tree
// entry whose quest file is missing, prerequisites that wait on each other,
// a task or award type the game does not know, an icon or window file that
// does not exist. Calling it again does nothing.
void registerQuestChecks();

} // namespace quests
