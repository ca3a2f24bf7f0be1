/*
 * Returns the installed reports object, or a static silent one while the pointer is null.
 */
#include "battle/board/GameReports.h"

namespace battle {
namespace {

GameReports* g_reports = nullptr;

} // namespace

GameReports& gameReports() {
    static GameReports silent;
    return g_reports ? *g_reports : silent;
}

void setGameReports(GameReports* reports) { g_reports = reports; }

} // namespace battle
