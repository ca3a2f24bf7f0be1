#pragma once
// Calls targets back every frame (in priority order) or at intervals. Every
// elapsed time is multiplied by the time scale first (the battle's fast mode
// and the automatic player set it).
#include <climits>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = UINT_MAX - 1;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Per-frame update; lower priority runs first, equal priorities in the order scheduled.
    // Scheduling a target that already has an update replaces its priority and callback.
    void scheduleUpdate(const void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(const void* target);
    bool hasUpdate(const void* target) const;

    // Calls `callback` every `interval` seconds (0: every frame), after `delay`,
    // `repeat` more times after the first (kRepeatForever: until unscheduled).
    // A second schedule under the same key and target changes its interval only.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(Callback callback, const void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0, paused, key);
    }
    void scheduleOnce(Callback callback, const void* target, float delay, const std::string& key) {
        schedule(std::move(callback), target, 0, 0, delay, false, key);
    }
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Runs `fn` on the main thread at the start of the next update; safe from any thread.
    void performFunctionInMainThread(std::function<void()> fn);
    // Forgets the functions not run yet (and what they hold), without running them.
    void dropMainThreadFunctions();

    // Advances every callback by dt * time scale.
    void update(float dt);

private:
    struct UpdateEntry {
        const void* target;
        int priority;
        uint64_t order;
        Callback callback;
        bool removed = false;
    };
    struct Timer {
        const void* target;
        std::string key;
        Callback callback;
        float interval, delay, elapsed = 0;
        unsigned repeat, timesExecuted = 0;
        bool useDelay;
        bool removed = false;
    };

    void compact();

    std::vector<UpdateEntry> updates_;
    bool updatesSorted_ = true;
    std::vector<Timer> timers_;
    std::unordered_map<const void*, bool> paused_;
    uint64_t nextOrder_ = 0;
    bool updating_ = false;
    std::vector<UpdateEntry> pendingUpdates_;
    std::vector<Timer> pendingTimers_;
    float timeScale_ = 1.0f;

    std::mutex mainThreadMutex_;
    std::vector<std::function<void()>> mainThreadFunctions_;
};

} // namespace engine
