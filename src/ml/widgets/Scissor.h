#pragma once
// A layer whose children live in an inner container that can be clipped to a
// rectangle. Children added the usual way go into the container; the
// "non-scissor" adds put a child on the layer itself, drawn unclipped (frames,
// arrows, titles around a scrolling list).
#include <string>
#include <vector>

#include "engine/IntrusivePtr.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

template <class Base>
class Scissor : public Base {
public:
    using Node = engine::Node;

    // --- children: into the container while redirecting ------------------------
    void addChild(Node* child) override { addChild(child, child ? child->getLocalZOrder() : 0); }
    void addChild(Node* child, int localZOrder) override {
        addChild(child, localZOrder, child ? child->getTag() : Node::kInvalidTag);
    }
    void addChild(Node* child, int localZOrder, int tag) override {
        if (redirect_ && container_) container_->addChild(child, localZOrder, tag);
        else Base::addChild(child, localZOrder, tag);
    }
    void addChild(Node* child, int localZOrder, const std::string& name) override {
        if (redirect_ && container_) container_->addChild(child, localZOrder, name);
        else Base::addChild(child, localZOrder, name);
    }
    void removeChild(Node* child, bool cleanup = true) override {
        if (child && container_ && child->getParent() == container_.get()) container_->removeChild(child, cleanup);
        else Base::removeChild(child, cleanup);
    }
    // While redirecting, only the container's children go (the container itself stays).
    void removeAllChildrenWithCleanup(bool cleanup) override {
        if (redirect_ && container_) container_->removeAllChildrenWithCleanup(cleanup);
        else Base::removeAllChildrenWithCleanup(cleanup);
    }

    void addChildNonScissor(Node* child) { addChildNonScissor(child, child ? child->getLocalZOrder() : 0); }
    void addChildNonScissor(Node* child, int localZOrder) {
        addChildNonScissor(child, localZOrder, child ? child->getTag() : Node::kInvalidTag);
    }
    void addChildNonScissor(Node* child, int localZOrder, int tag) {
        Unredirected scope(*this);
        addChild(child, localZOrder, tag);
    }
    void addChildNonScissor(Node* child, int localZOrder, const std::string& name) {
        Unredirected scope(*this);
        addChild(child, localZOrder, name);
    }

    // The container's children (what the layer shows as its own while redirecting).
    const std::vector<engine::IntrusivePtr<Node>>& getChildren() const {
        return redirect_ && container_ ? container_->getChildren() : Base::getChildren();
    }
    size_t getChildrenCount() const { return getChildren().size(); }
    // The container's children first, then the layer's own.
    Node* getChildByName(const std::string& name) const {
        if (container_) {
            if (Node* child = container_->getChildByName(name)) return child;
        }
        return Base::getChildByName(name);
    }

    Node* getContainer() const { return container_.get(); }
    void setRedirectChildren(bool on) { redirect_ = on; }
    bool isRedirectChildren() const { return redirect_; }

    // --- clipping ---------------------------------------------------------------
    // In the layer's space.
    void setScissorRect(const engine::Rect& rect) { scissorRect_ = rect; }
    const engine::Rect& getScissorRect() const { return scissorRect_; }
    void setScissorEnabled(bool on) { scissorEnabled_ = on; }
    bool isScissorEnabled() const { return scissorEnabled_; }

    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform, bool parentDirty) override {
        if (!scissorEnabled_ || !container_ || !this->isVisible()) {
            Base::visit(renderer, parentTransform, parentDirty);
            return;
        }
        // The layer's own children first, without the container ...
        const bool containerVisible = container_->isVisible();
        container_->setVisible(false);
        Base::visit(renderer, parentTransform, parentDirty);
        container_->setVisible(containerVisible);
        // ... then the container, clipped.
        const engine::AffineTransform toDevice = parentTransform * this->getNodeToParentTransform();
        renderer.pushScissor(toDevice.applyToRect(scissorRect_));
        container_->visit(renderer, toDevice, true);
        renderer.popScissor();
    }

    // Fades reach the clipped children as well as the layer's own.
    void setOpacity(uint8_t opacity) override {
        Base::setOpacity(opacity);
        for (auto& child : Base::getChildren()) child->setOpacity(opacity);
        if (container_) {
            for (auto& child : container_->getChildren()) child->setOpacity(opacity);
        }
    }

protected:
    Scissor() = default;

    bool init() override {
        if (!Base::init()) return false;
        container_ = Node::create();
        Base::addChild(container_.get(), 0, std::string("scissor_container"));
        return true;
    }

private:
    // Adds to the layer itself for the length of one call.
    class Unredirected {
    public:
        explicit Unredirected(Scissor& owner) : owner_(owner), was_(owner.redirect_) { owner.redirect_ = false; }
        ~Unredirected() { owner_.redirect_ = was_; }
        Unredirected(const Unredirected&) = delete;
        Unredirected& operator=(const Unredirected&) = delete;

    private:
        Scissor& owner_;
        bool was_;
    };

    engine::IntrusivePtr<Node> container_;
    bool redirect_ = true;
    bool scissorEnabled_ = false;
    engine::Rect scissorRect_;
};
