/*
 * Implements the scene-graph node. A parent holds its children in a vector of IntrusivePtr kept
 * ordered by local z and then arrival, and pushes colour and opacity down when cascading is on.
 * Adding or removing a child of a running node sends the enter or exit callbacks. Pause, resume
 * and cleanup forward to the scheduler, action manager and event dispatcher taken from the
 * director at construction. Setters mark transformDirty_ and getNodeToParentTransform rebuilds the
 * cache on demand. visit recomputes drawTransform_ when anything above changed, then draws
 * negative-z children, the node itself and the remaining children.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

namespace engine {
namespace {
// One counter for all nodes. Each add or reorder gets a higher number, which breaks z ties so the
// most recent child sorts later and is drawn on top.
uint64_t nextOrderOfArrival = 1;
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
}

Node::Node()
    : scheduler_(Director::getInstance()->getScheduler()),
      actionManager_(Director::getInstance()->getActionManager()),
      eventDispatcher_(Director::getInstance()->getEventDispatcher()) {}

Node::~Node() {
    // A node freed without clean-up must not leave listeners that point at it.
    eventDispatcher_->removeEventListenersForTarget(this);
    // A child still referenced elsewhere would otherwise keep a parent pointer to this freed node.
    for (auto& child : children_) child->parent_ = nullptr;
}

Node* Node::create() { return finishCreate(new Node()); }

// --- tree -----------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Refused silently: a null child, a child that already has a parent, or the node itself. A
    // child must be removed before it can be added again.
    if (!child || child->parent_ || child == this) return;
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || child->parent_ || child == this) return;
    child->name_ = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    children_.emplace_back(child);
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival++;
    child->parent_ = this;
    child->transformDirty_ = true;
    // The new child is appended out of order; sortAllChildren places it before the next hit test
    // or draw.
    reorderChildDirty_ = true;
    // A child joining a cascading parent takes the parent's displayed colour and opacity at once.
    if (cascadeColor_) child->updateDisplayedColor(displayedColor_);
    if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
    // A child added to a running node is entered immediately, with both calls in order, so its
    // paused schedules and listeners resume as if it had been there from the start.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // keep holds the child through its exit callbacks and cleanup, which may drop every other
    // reference to it.
    IntrusivePtr<Node> keep(child);
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // The child may have been moved by its exit callbacks; find it again.
    if (index >= children_.size() || children_[index].get() != child) {
        auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
        if (it == children_.end()) return;
        index = static_cast<size_t>(it - children_.begin());
    }
    // Erasing releases the vector's reference, which may free the child once keep goes out of
    // scope.
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    detachChild(child, static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<IntrusivePtr<Node>> children;
    // Swapping empties children_ before any callback runs. A callback that adds children then
    // works on a fresh list instead of the one being walked.
    children.swap(children_);
    for (auto& child : children) {
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A reorder also renews the arrival number, so among children with equal z the reordered one
    // moves to the end and is drawn last.
    child->orderOfArrival_ = nextOrderOfArrival++;
    reorderChildDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    // Units set their z from their y every step; an unchanged z must not make the parent sort again.
    if (z == localZOrder_) return;
    if (parent_) parent_->reorderChild(this, z);
    else localZOrder_ = z;
}

void Node::sortAllChildren() {
    if (!reorderChildDirty_) return;
    reorderChildDirty_ = false;
    auto before = [](const IntrusivePtr<Node>& a, const IntrusivePtr<Node>& b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                  : a->orderOfArrival_ < b->orderOfArrival_;
    };
    // Units change their z as they walk, mostly without passing a neighbour: the
    // order is checked first, and a few children out of place are moved one by one
    // (as a stable sort would place them); many are sorted anew.
    size_t moves = 0;
    // Cap on single-step shifts before a full sort takes over: 40 for 3 children. Example: z 1, 2,
    // 3 where the last becomes 0. At i = 2 it shifts past both others (2 moves), giving 0, 1, 2.
    // The cap is not reached and the hook runs.
    const size_t budget = 8 * children_.size() + 16;
    for (size_t i = 1; i < children_.size(); ++i) {
        if (!before(children_[i], children_[i - 1])) continue;
        // Counted once per call that finds the order broken, however many children move.
        if (moves == 0) ++sortsDone_;
        size_t j = i;
        IntrusivePtr<Node> moving = std::move(children_[i]);
        // Insertion sort: the prefix before i is already in order, so the child slides back past
        // each predecessor that should follow it. Ties keep their arrival order because before is
        // strict.
        while (j > 0 && before(moving, children_[j - 1]) && moves <= budget) {
            children_[j] = std::move(children_[j - 1]);
            --j;
            ++moves;
        }
        children_[j] = std::move(moving);
        // Once over the cap, the current child stays where the shifting stopped. The stable_sort
        // over the whole vector then places it and every later child.
        if (moves > budget) {
            std::stable_sort(children_.begin(), children_.end(), before);
            break;
        }
    }
    // The hook runs only when something actually moved, including after a full sort.
    if (moves > 0) onChildrenReordered();
}

// Counts the leading children with negative z, so it assumes children_ is already sorted.
size_t Node::firstNonNegativeChild() const {
    size_t i = 0;
    while (i < children_.size() && children_[i]->localZOrder_ < 0) ++i;
    return i;
}

Node* Node::getChildByTag(int tag) const {
    // kInvalidTag is the default tag, so it never matches; the same goes for an empty name below.
    if (tag == kInvalidTag) return nullptr;
    for (auto& c : children_) if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (auto& c : children_) if (c->name_ == name) return c.get();
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the root of this node's tree is not a Scene, for example a node not yet added to
    // one.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// --- geometry -------------------------------------------------------------

void Node::setPosition(const Vec2& p) { if (p != position_) { position_ = p; transformDirty_ = true; } }
void Node::setAnchorPoint(const Vec2& a) { if (a != anchorPoint_) { anchorPoint_ = a; transformDirty_ = true; } }
void Node::setContentSize(const Size& s) { if (s != contentSize_) { contentSize_ = s; transformDirty_ = true; } }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorPoint_ = ignore; transformDirty_ = true; }
void Node::setScaleX(float sx) { if (sx != scaleX_) { scaleX_ = sx; transformDirty_ = true; } }
void Node::setScaleY(float sy) { if (sy != scaleY_) { scaleY_ = sy; transformDirty_ = true; } }
void Node::setRotation(float r) { if (r != rotation_) { rotation_ = r; transformDirty_ = true; } }
void Node::setSkewX(float s) { if (s != skewX_) { skewX_ = s; transformDirty_ = true; } }
void Node::setSkewY(float s) { if (s != skewY_) { skewY_ = s; transformDirty_ = true; } }

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    // position * rotation * skew * scale * (-anchor)
    Vec2 anchor = ignoreAnchorPoint_ ? Vec2() : getAnchorPointInPoints();
    float c = 1, s = 0;
    if (rotation_ != 0) {
        // Negated because rotation is clockwise in degrees while cos and sin turn
        // counterclockwise. For 90, c is about 0 and s is -1, so the x axis maps to (0, -1).
        float r = -rotation_ * kDegToRad;  // clockwise
        c = std::cos(r);
        s = std::sin(r);
    }
    // (a, b) and (c, d) are the images of the x and y axes, since tx and ty below combine a with x
    // and c with y.
    AffineTransform m{c * scaleX_, s * scaleX_, -s * scaleY_, c * scaleY_, 0, 0};
    if (skewX_ != 0 || skewY_ != 0) {
        // With skew the matrix is rebuilt from its factors; without skew the closed form above is
        // used.
        AffineTransform skew{1, std::tan(skewY_ * kDegToRad), std::tan(skewX_ * kDegToRad), 1, 0, 0};
        AffineTransform rot{c, s, -s, c, 0, 0};
        m = rot * skew * AffineTransform::scaling(scaleX_, scaleY_);
    }
    // The translation puts the anchor at position_. Example: anchor (50, 25), no rotation or
    // scale, position (100, 100) gives tx = 50 and ty = 75.
    m.tx = position_.x - (m.a * anchor.x + m.c * anchor.y);
    m.ty = position_.y - (m.b * anchor.x + m.d * anchor.y);
    transform_ = m;
    transformDirty_ = false;
    // A conversion may compute the transform before the next visit does; the drawing must still follow.
    drawTransformStale_ = true;
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Parent transforms are multiplied on the left while walking to the root, so the result maps
    // this node's space to the root's space.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    // The content rectangle is taken through this node's own transform, so the box is in the
    // parent's space.
    return getNodeToParentTransform().applyToRect(Rect(Vec2(), contentSize_));
}

// --- colour ---------------------------------------------------------------

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    // The parent's displayed colour is used only when the parent cascades; otherwise white leaves
    // the real colour unchanged.
    Color3B parentColor = (parent_ && parent_->cascadeColor_) ? parent_->displayedColor_ : Color3B::white();
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parent) {
    // Channel-wise product scaled to 0..255. A real value of 200 under a parent at 128 displays
    // 200 * 128 / 255 = 100.
    displayedColor_ = Color3B(static_cast<uint8_t>(realColor_.r * parent.r / 255),
                              static_cast<uint8_t>(realColor_.g * parent.g / 255),
                              static_cast<uint8_t>(realColor_.b * parent.b / 255));
    // Children are updated only if this node cascades; their own real values stay as they were
    // set.
    if (cascadeColor_) for (auto& c : children_) c->updateDisplayedColor(displayedColor_);
}

void Node::setOpacity(uint8_t opacity) {
    realOpacity_ = opacity;
    uint8_t parentOpacity = (parent_ && parent_->cascadeOpacity_) ? parent_->displayedOpacity_ : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parent) {
    displayedOpacity_ = static_cast<uint8_t>(realOpacity_ * parent / 255);
    if (cascadeOpacity_) for (auto& c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setCascadeColorEnabled(bool enabled) {
    cascadeColor_ = enabled;
    // Turning cascade off resets each child by passing white; turning it on passes this node's
    // displayed colour.
    for (auto& c : children_) c->updateDisplayedColor(enabled ? displayedColor_ : Color3B::white());
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacity_ = enabled;
    for (auto& c : children_) c->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
}

// --- life cycle -----------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    // Children may add or remove siblings from their callbacks; walk a copy.
    auto children = children_;
    // The parent_ check skips a child that an earlier sibling's callback moved or removed.
    for (auto& c : children) if (c->parent_ == this) c->onEnter();
    // Schedules and actions added while the node was not running were added paused; this is where
    // they start.
    resume();
    if (onEnterCallback_) onEnterCallback_();
}

void Node::onEnterTransitionDidFinish() {
    auto children = children_;
    for (auto& c : children) if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    auto children = children_;
    for (auto& c : children) if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    // keep stops an exit callback that removes this node from freeing it mid-call.
    IntrusivePtr<Node> keep(this);
    pause();
    running_ = false;
    auto children = children_;
    for (auto& c : children) if (c->parent_ == this) c->onExit();
    if (onExitCallback_) {
        auto callback = onExitCallback_;  // it may replace itself
        callback();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    eventDispatcher_->removeEventListenersForTarget(this);
    auto children = children_;
    // Recursive over a copy, so every descendant loses its actions, schedules and listeners even
    // if a child's cleanup changes the list.
    for (auto& c : children) c->cleanup();
}

// --- scheduling -----------------------------------------------------------

void Node::update(float dt) { (void)dt; }

void Node::scheduleUpdateWithPriority(int priority) {
    // Added paused when the node is not running, so updates begin with the resume in onEnter.
    scheduler_->scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { scheduler_->unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    scheduler_->schedule(std::move(callback), this, interval, Scheduler::kRepeatForever, 0, !running_, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay, const std::string& key) {
    scheduler_->schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    scheduler_->schedule(std::move(callback), this, 0, 0, delay, !running_, key);
}

void Node::unschedule(const std::string& key) { scheduler_->unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return scheduler_->isScheduled(key, this); }
void Node::unscheduleAllCallbacks() { scheduler_->unscheduleAllForTarget(this); }

void Node::pause() {
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
    eventDispatcher_->pauseEventListenersForTarget(this);
}

void Node::resume() {
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
    eventDispatcher_->resumeEventListenersForTarget(this);
}

// --- actions --------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node that is not running waits paused until onEnter.
    actionManager_->addAction(action, this, !running_);
    return action;
}

void Node::stopAction(Action* action) { actionManager_->removeAction(action); }
void Node::stopActionByTag(int tag) { actionManager_->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { actionManager_->removeAllActionsByTag(tag, this); }
void Node::stopAllActions() { actionManager_->removeAllActionsFromTarget(this); }
Action* Node::getActionByTag(int tag) const { return actionManager_->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return actionManager_->getNumberOfRunningActionsInTarget(this); }

// --- drawing --------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, bool parentDirty) {
    if (!visible_) {
        // The parent may move while this is hidden.
        drawTransformStale_ = true;
        return;
    }
    // dirty is passed down, so any change above recomputes every descendant's drawTransform_.
    // drawTransformStale_ covers a transform already rebuilt by a coordinate conversion, which
    // clears transformDirty_ before the visit.
    bool dirty = parentDirty || transformDirty_ || drawTransformStale_;
    if (dirty) {
        drawTransform_ = parentTransform * getNodeToParentTransform();
        drawTransformStale_ = false;
    }

    // A no-op unless the order changed. Sorted order decides drawing: negative z before the node's
    // own draw, the rest after it.
    sortAllChildren();
    size_t i = 0;
    const size_t n = children_.size();
    for (; i < n && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, drawTransform_, dirty);
    draw(renderer, drawTransform_);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, drawTransform_, dirty);
}

// A plain node draws nothing of its own; only its children appear.
void Node::draw(Renderer&, const AffineTransform&) {}

} // namespace engine
