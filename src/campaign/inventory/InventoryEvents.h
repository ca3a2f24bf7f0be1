#pragma once
// What the garage tells the tutorials and the statistics: both go to the
// seams that exist for them, so the services plug in there.
#include <string>

#include "platform/mlStatistic.h"

namespace inventory {

void tutorialEvent(const std::string& name);
// Sent once per store ("stat_already_sended" + event keeps the memory).
void statisticOnce(const std::string& event, const mlStatistic::Params& params = {});

} // namespace inventory
