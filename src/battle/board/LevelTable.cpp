/*
 * Returns the installed level table, or a static neutral one while the pointer is null.
 */
#include "battle/board/LevelTable.h"

namespace battle {
namespace {

LevelTable* g_table = nullptr;

} // namespace

LevelTable& levelTable() {
    static LevelTable neutral;
    return g_table ? *g_table : neutral;
}

void setLevelTable(LevelTable* table) { g_table = table; }

} // namespace battle
