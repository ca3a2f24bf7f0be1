#include "engine/ActionsInstant.h"

#include "engine/IntrusivePtr.h"
#include "engine/Node.h"

namespace engine {

namespace {
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
} // namespace

Show* Show::create() { return autoreleased(new Show()); }
void Show::update(float) { if (target_) target_->setVisible(true); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(float) { if (target_) target_->setVisible(false); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->cleanup_ = cleanup;
    return autoreleased(action);
}

void RemoveSelf::update(float) {
    if (!target_) return;
    // Clean-up stops the actions of the target, this one (or its sequence) included;
    // keep the node alive until the removal has returned.
    IntrusivePtr<Node> keep(target_);
    keep->removeFromParentAndCleanup(cleanup_);
}

RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->function_ = std::move(function);
    return autoreleased(action);
}

void CallFunc::update(float) {
    // The callback may stop the action that owns this one; stay alive until it returns.
    IntrusivePtr<CallFunc> keep(this);
    if (function_) function_();
}

CallFunc* CallFunc::clone() const { return create(function_); }

} // namespace engine
