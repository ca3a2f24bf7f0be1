#pragma once
// Runs the frame: scheduler, scene switch, drawing, autorelease drain. Owns
// the scene stack, the scheduler, the action manager, the event dispatcher,
// the texture cache and the view (window or offscreen image).
#include <chrono>
#include <memory>
#include <vector>

#include "engine/Geometry.h"
#include "engine/IntrusivePtr.h"
#include "engine/Singlton.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;
class View;

class Director : public Singlton<Director> {
public:
    // The engine's name for shared(), as a pointer.
    static Director* getInstance() { return &shared(); }
    // Ends the scenes, actions and timers, then drops the director.
    static void destroyInstance();

    // --- scenes -------------------------------------------------------------
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    Scene* getRunningScene() const { return runningScene_.get(); }
    size_t getSceneCount() const { return scenes_.size(); }

    // Ends the run loop after the current frame.
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    // --- time ---------------------------------------------------------------
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; resetDeltaTime_ = true; }
    bool isAnimating() const { return animating_; }
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Kept in step with the scheduler's time scale.
    void setTimeScale(float scale);
    float getTimeScale() const;
    float getDeltaTime() const { return deltaTime_; }
    uint64_t getTotalFrames() const { return totalFrames_; }
    // Counts scheduler steps (also while paused, and in tests that only update).
    uint64_t getUpdateCount() const { return updates_; }
    // Longest step a frame may take; longer stalls (a debugger, a dragged window) are clamped.
    static constexpr float kMaxDeltaTime = 0.2f;

    // --- view ---------------------------------------------------------------
    // Takes ownership.
    void setView(View* view);
    // The view's size or design resolution changed: every transform is recomputed.
    void markViewChanged() { viewChanged_ = true; }
    View* getView() const { return view_.get(); }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;  // the design size

    // --- services -----------------------------------------------------------
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
    TextureCache* getTextureCache() const { return textureCache_.get(); }
    Renderer* getRenderer() const { return renderer_.get(); }

    // One frame: measures the elapsed time itself (or takes `fixedDelta` when > 0).
    void mainLoop(float fixedDelta = 0);
    // Updates the scene graph by dt without drawing (the benchmark and tests use it).
    void updateOnly(float dt);
    // Draws the running scene into the view (and shows it unless `present` is false).
    void drawScene(bool present = true);

private:
    friend class Singlton<Director>;
    Director();
    ~Director();
    void setNextScene();
    float calculateDeltaTime(float fixedDelta);

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    std::unique_ptr<TextureCache> textureCache_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<View> view_;

    std::vector<IntrusivePtr<Scene>> scenes_;
    IntrusivePtr<Scene> runningScene_;
    IntrusivePtr<Scene> nextScene_;
    bool sendCleanupToScene_ = false;
    bool viewChanged_ = true;

    bool ended_ = false;
    bool animating_ = true;
    bool paused_ = false;
    float oldTimeScale_ = 1;
    double animationInterval_ = 1.0 / 60;
    float deltaTime_ = 0;
    bool resetDeltaTime_ = true;
    uint64_t totalFrames_ = 0;
    uint64_t updates_ = 0;
    std::chrono::steady_clock::time_point lastFrame_;
};

} // namespace engine
