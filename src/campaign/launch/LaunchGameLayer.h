#pragma once
// The mode-select dialog a level flag opens: normal or hard (hard only once
// the level has its three normal stars), the stars won in the chosen mode,
// the award, and the start of the level.
#include "ml/widgets/LayerExt.h"

class LaunchGameLayer : public LayerExt {
public:
    static constexpr const char* kLayout = "ini/layers/gamemode.xml";
    static LaunchGameLayer* create(int level);

    int getLevel() const { return level_; }
    int getMode() const { return mode_; }
    void toggleMode();
    // Closes and, once the dialog has gone, starts the level in the chosen mode.
    void start();

    MenuCallback get_callback_by_description(const std::string& text) override;

protected:
    LaunchGameLayer() = default;
    bool initWithLevel(int level);

private:
    void refresh();

    int level_ = 0;
    int mode_ = 0;
    bool starting_ = false;
};
