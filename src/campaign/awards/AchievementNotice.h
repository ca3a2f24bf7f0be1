#pragma once
// The short notice that an achievement was completed: its icon and text at
// the top of whatever screen runs (battle or map), gone after a few seconds.
#include "campaign/awards/Achievements.h"
#include "engine/Node.h"

namespace awards {

inline constexpr const char* kNoticeLayout = "ini/layers/achievement_notice.xml";
inline constexpr float kNoticeSeconds = 3.5f;

// The notice node (not yet shown), or null when its layout is missing.
engine::Node* createAchievementNotice(const Achievements::Achievement& achievement);
// Shows it on the running scene.
void showAchievementNotice(const Achievements::Achievement& achievement);

} // namespace awards
