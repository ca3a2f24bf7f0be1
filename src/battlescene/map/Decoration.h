#pragma once
// An ornament of the map (a windmill, a flock, a tree) built from
// "ini/maps/animations/<type>.xml". An interactive one pays its gold reward
// once it has been tapped the described number of times, then goes.
#include <string>

#include <pugixml.hpp>

#include "engine/EventListener.h"
#include "engine/IntrusivePtr.h"
#include "engine/Sprite.h"
#include "ml/xml/NodeExt.h"

class Decoration : public engine::Sprite, public NodeExt {
public:
    // From a decoration element of a map file; nullptr when its description cannot be read.
    static Decoration* createFromElement(const pugi::xml_node& element);
    static Decoration* create();
    engine::Node* as_node_pointer() override { return this; }

    virtual const std::string& actionString() const { return actionString_; }
    virtual void setActionString(const std::string& text) { actionString_ = text; }
    virtual const engine::Vec2& origin() const { return origin_; }
    virtual void setOrigin(const engine::Vec2& origin) { origin_ = origin; }

    int touchesLeft() const { return touches_; }
    int scores() const { return scores_; }
    bool isInteractive() const { return listener_ != nullptr; }
    // A tap that ended on the decoration (screen point).
    void tapped(const engine::Vec2& screenPoint);

    bool setProperty(const std::string& name, const std::string& value) override;
    using NodeExt::setProperty;
    void onEnter() override;

protected:
    Decoration() = default;

private:
    std::string actionString_;
    engine::Vec2 origin_;
    int touches_ = 0;
    int scores_ = 0;
    engine::IntrusivePtr<engine::EventListenerTouchOneByOne> listener_;
};
