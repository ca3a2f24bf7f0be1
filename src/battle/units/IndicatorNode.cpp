#include "battle/units/IndicatorNode.h"

#include <algorithm>

#include "engine/Log.h"
#include "ml/resources/ImageManager.h"

namespace {
constexpr float kWidth = 30, kHeight = 4;
const char* kImage = "images/square.png";

engine::Sprite* barSprite(engine::Color3B color) {
    engine::Sprite* sprite = ImageManager::shared().sprite(kImage);
    if (!sprite) {
        engine::log(std::string("Sprite with resource [") + kImage + "] not created.");
        return nullptr;
    }
    sprite->setAnchorPoint(engine::Vec2(0, 0));
    const engine::Size size = sprite->getContentSize();
    sprite->setScaleX(size.width > 0 ? kWidth / size.width : kWidth);
    sprite->setScaleY(size.height > 0 ? kHeight / size.height : kHeight);
    sprite->setColor(color);
    return sprite;
}
} // namespace

IndicatorNode* IndicatorNode::create() { return finishCreate(new IndicatorNode()); }

bool IndicatorNode::init() {
    if (!Node::init()) return false;
    setName("health_indicator");
    engine::Sprite* background = barSprite({220, 0, 0});
    if (!background) return false;
    foreground_ = barSprite({0, 192, 0});
    if (!foreground_) return false;
    addChild(background, -1);
    addChild(foreground_, 1);
    return true;
}

void IndicatorNode::setProgress(float fraction) {
    if (!foreground_) return;
    const float width = foreground_->getContentSize().width;
    const float full = width > 0 ? kWidth / width : kWidth;
    foreground_->setScaleX(full * std::clamp(fraction, 0.0f, 1.0f));
}
