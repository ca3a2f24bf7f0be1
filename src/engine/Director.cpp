/*
 * Runs each frame in a fixed order: measure the step, run the scheduler (whose first update target
 * is the action manager), switch to a pending scene, draw the running scene, and drain the
 * autorelease pool. The scene calls only edit the stack and set nextScene_. setNextScene makes the
 * actual exit/enter switch later, inside updateOnly. sendCleanupToScene_ carries the latest
 * request's choice: a push keeps the covered scene intact so it can come back, while a replace or
 * pop cleans up the outgoing scene.
 */
#include "engine/Director.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/RenderDevice.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TextureCache.h"
#include "engine/View.h"

namespace engine {
namespace {
constexpr int kActionManagerPriority = -1000;  // actions move nodes before anyone else updates
}

void Director::destroyInstance() {
    Director* d = existing();
    if (!d) return;
    // The running scene gets its exit callbacks while the scheduler, action manager and dispatcher
    // still exist.
    if (d->runningScene_) {
        d->runningScene_->onExitTransitionDidStart();
        d->runningScene_->onExit();
        d->runningScene_->cleanup();
    }
    d->runningScene_ = nullptr;
    d->nextScene_ = nullptr;
    d->scenes_.clear();
    // Drained once after the scene references are dropped and again after actions and timers are
    // cleared, so objects that either step leaves only in the pool are freed before the director
    // itself goes.
    AutoreleasePool::shared().drain();
    d->actionManager_->removeAllActions();
    d->scheduler_->unscheduleAll();
    AutoreleasePool::shared().drain();
    Singlton<Director>::destroyInstance();
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()),
      renderer_(std::make_unique<Renderer>()) {
    // Built in the body rather than the initializer list because the cache is handed the
    // scheduler, which must already exist.
    textureCache_ = std::make_unique<TextureCache>(scheduler_.get());
    // The action manager is registered as an ordinary update target keyed by its own pointer, so
    // every scheduler step calls am->update(dt).
    scheduler_->scheduleUpdate(actionManager_.get(), kActionManagerPriority, false,
                               [am = actionManager_.get()](float dt) { am->update(dt); });
}

Director::~Director() {
    textureCache_.reset();  // stops the loader before the scheduler goes
    // Finished loads not delivered yet may hold nodes; they go while the dispatcher their nodes use still exists.
    scheduler_->dropMainThreadFunctions();
    // Listeners are unregistered here, before the members are destroyed in reverse declaration
    // order.
    eventDispatcher_->removeAllEventListeners();
}

// --- scenes ---------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    // A second call while a scene runs is ignored; use replaceScene or pushScene instead.
    if (!scene || runningScene_) return;
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // Before anything was started, a replace behaves like runWithScene.
    if (!runningScene_ && scenes_.empty()) { runWithScene(scene); return; }
    if (scene == nextScene_.get()) return;
    // The earlier pending scene was never switched in, so it is only exited if running and then
    // cleaned up.
    if (nextScene_) {
        // A replacement asked for twice in one frame: the first one never runs.
        if (nextScene_->isRunning()) nextScene_->onExit();
        nextScene_->cleanup();
        nextScene_ = nullptr;
    }
    // The outgoing scene leaves the stack for good, so it is cleaned up at the switch.
    sendCleanupToScene_ = true;
    // Overwrites the top of the stack; the current scene stays alive through runningScene_ until
    // setNextScene swaps it.
    scenes_.back() = scene;
    nextScene_ = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    // No cleanup, so the covered scene keeps its children and actions for a later popScene.
    sendCleanupToScene_ = false;
    scenes_.emplace_back(scene);
    nextScene_ = scene;
}

void Director::popScene() {
    if (scenes_.empty()) return;
    scenes_.pop_back();
    if (scenes_.empty()) {
        // Popping the last scene ends the loop rather than switching to nothing.
        end();
        return;
    }
    sendCleanupToScene_ = true;
    nextScene_ = scenes_.back();
}

void Director::popToRootScene() {
    while (scenes_.size() > 1) scenes_.pop_back();
    if (!scenes_.empty()) {
        sendCleanupToScene_ = true;
        nextScene_ = scenes_.back();
    }
}

void Director::setNextScene() {
    // The local reference keeps the old scene alive through its exit callbacks, since a pop or
    // replace may have removed the stack's reference already.
    IntrusivePtr<Scene> previous = runningScene_;
    if (previous) {
        previous->onExitTransitionDidStart();
        previous->onExit();
        if (sendCleanupToScene_) previous->cleanup();
    }
    runningScene_ = nextScene_;
    nextScene_ = nullptr;
    if (runningScene_) {
        runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
}

// --- time -----------------------------------------------------------------

void Director::pause() {
    // Only the scheduler step is skipped while paused; scene switches and drawing still happen.
    if (paused_) return;
    paused_ = true;
}

void Director::resume() {
    if (!paused_) return;
    paused_ = false;
    // Without the reset, the first step after resuming would span the whole pause (still clamped
    // to kMaxDeltaTime).
    resetDeltaTime_ = true;
}

void Director::setTimeScale(float scale) { scheduler_->setTimeScale(scale); }
float Director::getTimeScale() const { return scheduler_->getTimeScale(); }

// Worked values: fixedDelta 1/60 gives 0.0167; a measured 0.5 s stall gives 0.2 after the clamp;
// the first frame after a reset gives 0. lastFrame_ is updated even with a fixed step, so
// switching back to measured time counts only from the last frame.
float Director::calculateDeltaTime(float fixedDelta) {
    auto now = std::chrono::steady_clock::now();
    float dt;
    if (fixedDelta > 0) {
        dt = fixedDelta;
    } else if (resetDeltaTime_) {
        dt = 0;
    } else {
        dt = std::chrono::duration<float>(now - lastFrame_).count();
    }
    resetDeltaTime_ = false;
    lastFrame_ = now;
    return std::clamp(dt, 0.0f, kMaxDeltaTime);
}

// --- view -----------------------------------------------------------------

void Director::setView(View* view) {
    view_.reset(view);
    viewChanged_ = true;
}

Size Director::getWinSize() const {
    if (view_) return view_->getDesignResolutionSize();
    // Without a view, a fixed 1366x768 design size is reported.
    return Size(1366, 768);
}

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : getWinSize(); }
Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2(); }

// --- frame ----------------------------------------------------------------

void Director::updateOnly(float dt) {
    deltaTime_ = dt;
    if (!paused_) scheduler_->update(dt);
    // Switching after the scheduler step lets a scene requested during this step enter before the
    // frame is drawn.
    if (nextScene_) setNextScene();
    // Counted even while paused, unlike the scheduler step itself.
    ++updates_;
}

void Director::drawScene(bool present) {
    if (!view_) return;
    RenderDevice& device = view_->getDevice();
    // The screen is cleared to opaque black even when no scene is running.
    device.clear(Color4B(0, 0, 0, 255));
    if (runningScene_) {
        renderer_->beginFrame();
        runningScene_->visit(*renderer_, view_->getDesignToPixels(), viewChanged_);
        // The flag is consumed only when a scene is visited, so a view change with no scene still
        // reaches the first scene drawn.
        viewChanged_ = false;
        renderer_->flush(device);
    }
    if (present) device.present();
}

void Director::mainLoop(float fixedDelta) {
    if (ended_) return;
    float dt = calculateDeltaTime(fixedDelta);
    updateOnly(dt);
    // With animation stopped, frames still update and drain but draw nothing.
    if (animating_) drawScene();
    ++totalFrames_;
    AutoreleasePool::shared().drain();
}

} // namespace engine
