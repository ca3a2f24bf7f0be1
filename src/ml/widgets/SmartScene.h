#pragma once
// A screen: one main layer and a stack of layers pushed over it (dialogs,
// shops, pause menus). An exclusive push opens a new level: the layers below
// leave the running state (no updates, no input) and a shadow dims them. A
// pushed layer leaves the stack by leaving the scene; the scene notices it
// through the layer's exit callback and brings the level below back.
#include <cstdint>
#include <deque>
#include <string>

#include "engine/Color.h"
#include "engine/IntrusivePtr.h"
#include "engine/Layer.h"
#include "engine/LifeToken.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

class SmartScene : public engine::Scene {
public:
    using LayerPointer = engine::IntrusivePtr<engine::Layer>;
    using Level = std::deque<LayerPointer>;

    static SmartScene* create(engine::Layer* mainLayer);
    ~SmartScene() override;

    void setMainLayer(engine::Layer* layer);
    engine::Layer* getMainLayer() const { return mainLayer_.get(); }
    // An empty layer is ignored.
    void pushLayer(engine::Layer* layer, bool exclusive);

    // Hooks for screens that want to know; empty here.
    virtual void onLayerPushed(engine::Layer* layer);
    virtual void onLevelPopped(engine::Layer* leavingLayer);

    virtual const std::string& getShadowResource() const { return shadowResource_; }
    virtual void setShadowResource(const std::string& resource) { shadowResource_ = resource; }
    virtual float getShadowFadeDuration() const { return shadowFadeDuration_; }
    virtual void setShadowFadeDuration(float seconds) { shadowFadeDuration_ = seconds; }
    virtual float getShadowOpacity() const { return shadowOpacity_; }
    virtual void setShadowOpacity(float opacity) { shadowOpacity_ = opacity; }
    virtual const engine::Color3B& getShadowColor() const { return shadowColor_; }
    virtual void setShadowColor(const engine::Color3B& color) { shadowColor_ = color; }

    bool isShadowsEnabled() const { return shadowsEnabled_; }
    void setShadowsEnabled(bool enabled) { shadowsEnabled_ = enabled; }

    // Level 0 holds the main layer; the last level is the top.
    const std::deque<Level>& getLevels() const { return levels_; }
    // The shadows being shown, the newest last.
    const std::deque<engine::IntrusivePtr<engine::Sprite>>& getShadows() const { return shadows_; }
    bool isEntered() const { return entered_; }

    void onEnter() override;
    void onExit() override;

protected:
    SmartScene() = default;
    bool initWithMainLayer(engine::Layer* mainLayer);

private:
    void showShadow();
    void hideShadow();
    void onLayerLeft(engine::Layer* layer);
    bool isRecorded(const engine::Layer* layer) const;
    // Removes the top level's layers from the scene and forgets the level.
    void removeTopLevel();

    LayerPointer mainLayer_;
    bool entered_ = false;
    bool shadowsEnabled_ = true;
    std::deque<Level> levels_;
    std::deque<engine::IntrusivePtr<engine::Sprite>> shadows_;
    std::string shadowResource_;
    float shadowFadeDuration_ = 0.2f;
    float shadowOpacity_ = 128;
    engine::Color3B shadowColor_{0, 0, 0};
    // Pushed layers call back through it; a layer that outlives the scene finds it gone.
    engine::LifeToken life_;
};
