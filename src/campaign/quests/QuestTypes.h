#pragma once
namespace quests {

// The five task types and two award types under the names quest files use.
void registerQuestTypes();

} // namespace quests
