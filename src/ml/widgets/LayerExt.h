#pragma once
// The layer of screens and dialogs loaded from descriptions. It plays its
// "appearance" list the first time it enters the scene, closes on the back
// key, and leaves through its "disappearance" list, which is expected to end
// by removing the layer so that the scene stack pops.
#include <string>

#include "engine/Layer.h"
#include "ml/xml/NodeExt.h"

class LayerExt : public engine::Layer, public NodeExt {
public:
    static LayerExt* create();

    virtual void appearance();
    // Only when forced or while running; without a "disappearance" list the layer removes itself.
    virtual void disappearance(bool force);
    virtual bool getCloseOnBackKey() const { return closeOnBackKey_; }
    virtual void setCloseOnBackKey(bool close) { closeOnBackKey_ = close; }

    // "close" and "pushlayer:PATH", then the mixin's own texts.
    MenuCallback get_callback_by_description(const std::string& text) override;
    engine::Node* as_node_pointer() override { return this; }

    void onEnter() override;

protected:
    LayerExt() = default;
    bool init() override;
    // The back key (Escape) while closing on it is allowed: closes the layer.
    virtual void backKeyReleased() { disappearance(false); }

private:
    bool appearOnEnter_ = true;
    bool closeOnBackKey_ = true;
};
