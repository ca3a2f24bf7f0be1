#pragma once
// The health bar: a red background and a green foreground, 30 x 4.
#include "engine/Node.h"
#include "engine/Sprite.h"

class IndicatorNode : public engine::Node {
public:
    // Null (and logged) when the bar image is missing.
    static IndicatorNode* create();
    // 0..1 of the bar's width.
    void setProgress(float fraction);
    engine::Sprite* foreground() const { return foreground_; }

protected:
    bool init() override;

private:
    engine::Sprite* foreground_ = nullptr;
};
