#include "ml/xml/PropertyHandlers.h"

#include "engine/Director.h"
#include "engine/ParallaxNode.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "ml/xml/ImageLookup.h"
#include "ml/xml/Properties.h"
#include "ml/xml/Values.h"

namespace xmlLoader {
namespace {
engine::Sprite* spriteOfImage(const std::string& image) {
    if (engine::SpriteFrame* frame = imageFrame(image)) return engine::Sprite::createWithSpriteFrame(frame);
    return engine::Sprite::create(image);
}
}

bool applyWidgetProperty(engine::Node* node, int id, const std::string& value) {
    if (auto* progress = dynamic_cast<engine::ProgressTimer*>(node)) {
        switch (id) {
            case kMidpoint: progress->setMidpoint(xmlvalues::toPoint(value)); return true;
            case kPercent: progress->setPercentage(xmlvalues::toFloat(value)); return true;
            case kBarRate: progress->setBarChangeRate(xmlvalues::toPoint(value)); return true;
            case kProgressType:
                progress->setType(value == "bar" ? engine::ProgressTimer::Type::Bar : engine::ProgressTimer::Type::Radial);
                return true;
            default: break;
        }
    }
    if (auto* particles = dynamic_cast<engine::ParticleSystem*>(node)) {
        if (id == kResource) {
            particles->initWithFile(value);
            return true;
        }
    }
    return false;
}

bool applyWidgetImage(engine::Node* node, const std::string& image) {
    if (auto* progress = dynamic_cast<engine::ProgressTimer*>(node)) {
        if (engine::Sprite* sprite = spriteOfImage(image)) progress->setSprite(sprite);
        return true;
    }
    return false;
}

bool isParallax(engine::Node* node) { return dynamic_cast<engine::ParallaxNode*>(node) != nullptr; }

void addParallaxChild(engine::Node* parallax, engine::Node* child, const engine::Vec2& ratio, const engine::Vec2& offset) {
    if (auto* p = dynamic_cast<engine::ParallaxNode*>(parallax)) p->addChild(child, child->getLocalZOrder(), ratio, offset);
    else parallax->addChild(child, child->getLocalZOrder());
}

bool handleContainerElement(engine::Node*, const std::string&, const pugi::xml_node&) { return false; }

} // namespace xmlLoader
