#pragma once
// The map's achievements page: every achievement with its icon, what it asks
// and how far the player is, completed ones marked.
#include "ml/widgets/LayerExt.h"

class ScrollMenu;

class AchievementsPage : public LayerExt {
public:
    static constexpr const char* kLayout = "ini/layers/achievements.xml";
    static constexpr const char* kRow = "ini/layers/achievement_row.xml";

    // Null when the layout is missing.
    static AchievementsPage* create();
    ScrollMenu* list() const;
    MenuCallback get_callback_by_description(const std::string& text) override;

protected:
    AchievementsPage() = default;
    bool init() override;

private:
    void fill();
};
