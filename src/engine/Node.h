#pragma once
// The scene-graph node: a transform, a colour, children ordered by z, and the
// hooks through which the scheduler, actions and input reach it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Geometry.h"
#include "engine/IntrusivePtr.h"
#include "engine/Ref.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    ~Node() override;

    // --- tree ---------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    // Puts the children in drawing order (local z, then arrival) when a z changed the order.
    void sortAllChildren();
    // How often the children's order had to change since the node was made.
    uint64_t childSortsDone() const { return sortsDone_; }

    Node* getParent() const { return parent_; }
    const std::vector<IntrusivePtr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    Scene* getScene() const;

    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    int getLocalZOrder() const { return localZOrder_; }
    void setLocalZOrder(int z);
    float getGlobalZOrder() const { return globalZOrder_; }
    void setGlobalZOrder(float z) { globalZOrder_ = z; }
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    // --- geometry -----------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const { return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height}; }
    // Scenes and layers are placed by their lower-left corner whatever their anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPoint_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale) { setScaleX(scale); setScaleY(scale); }
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // Transforms between this node's space and its parent's / the design space.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }
    Rect getBoundingBox() const;  // in the parent's space

    // --- colour -------------------------------------------------------------
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return realColor_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return realOpacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);

    // --- user data ----------------------------------------------------------
    void setUserObject(Ref* object) { userObject_ = object; }
    Ref* getUserObject() const { return userObject_.get(); }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // --- life cycle ---------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return running_; }
    // Extra callbacks run at the end of onEnter / onExit (the scene stack uses the exit one).
    void setOnEnterCallback(std::function<void()> fn) { onEnterCallback_ = std::move(fn); }
    void setOnExitCallback(std::function<void()> fn) { onExitCallback_ = std::move(fn); }

    // --- scheduling ---------------------------------------------------------
    virtual void update(float dt);
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    virtual void pause();   // scheduler, actions and input of this node stop
    virtual void resume();

    // --- actions ------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

    // --- drawing ------------------------------------------------------------
    // Draws this node and its children; `parentTransform` maps the parent's
    // space to device pixels.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, bool parentDirty);
    // Draws this node alone; `transform` maps its space to device pixels.
    virtual void draw(Renderer& renderer, const AffineTransform& transform);

protected:
    Node();
    virtual bool init() { return true; }
    virtual void onChildrenReordered() {}
    // Fitted into the transform chain after the node's own transform; 0 dirty means unchanged.
    void markTransformDirty() { transformDirty_ = true; }
    // The node's world transform (design to pixels) from its last visit.
    const AffineTransform& getLastDrawTransform() const { return drawTransform_; }
    // Children with local z < 0, drawn before the node itself, end at this index after sorting.
    size_t firstNonNegativeChild() const;

    template <class T>
    static T* finishCreate(T* node) {
        if (static_cast<Node*>(node)->init()) { node->autorelease(); return node; }
        delete node;
        return nullptr;
    }

    Node* parent_ = nullptr;
    std::vector<IntrusivePtr<Node>> children_;
    bool reorderChildDirty_ = false;

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, size_t index, bool cleanup);

    std::string name_;
    int tag_ = kInvalidTag;
    int localZOrder_ = 0;
    float globalZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    uint64_t sortsDone_ = 0;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, skewX_ = 0, skewY_ = 0;
    bool ignoreAnchorPoint_ = false;
    bool visible_ = true;
    mutable bool transformDirty_ = true;
    // Set when drawTransform_ may no longer match the node's place (hidden, or moved and converted since).
    mutable bool drawTransformStale_ = true;
    mutable AffineTransform transform_;
    AffineTransform drawTransform_;

    Color3B realColor_, displayedColor_;
    uint8_t realOpacity_ = 255, displayedOpacity_ = 255;
    bool cascadeColor_ = false, cascadeOpacity_ = false;

    IntrusivePtr<Ref> userObject_;
    void* userData_ = nullptr;

    bool running_ = false;
    std::function<void()> onEnterCallback_, onExitCallback_;

    Scheduler* scheduler_;
    ActionManager* actionManager_;
    EventDispatcher* eventDispatcher_;
};

} // namespace engine
