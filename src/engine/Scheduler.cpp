/*
 * Keeps per-frame updates and keyed timers for each target and runs them from update. update first
 * drains functions posted from other threads, scales dt, then calls the updates in priority order
 * and advances the timers. While update runs, new entries go to pending lists and removals only
 * mark entries, so the index loops never see a reallocation. compact then drops the marked entries
 * and merges the pending ones. Pausing is one per-target flag shared by updates and timers.
 */
#include "engine/Scheduler.h"

#include <algorithm>

namespace engine {

// Replacing an entry keeps its original order among equal priorities. A false `paused` leaves any
// existing pause of the target in force.
void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback callback) {
    auto replace = [&](std::vector<UpdateEntry>& list) {
        for (auto& e : list) {
            if (e.target == target && !e.removed) {
                e.priority = priority;
                e.callback = callback;
                updatesSorted_ = false;
                return true;
            }
        }
        return false;
    };
    if (paused) paused_[target] = true;
    if (replace(updates_) || replace(pendingUpdates_)) return;
    // nextOrder_ grows with each new entry and breaks priority ties in the order of scheduling.
    UpdateEntry entry{target, priority, nextOrder_++, std::move(callback)};
    if (updating_) pendingUpdates_.push_back(std::move(entry));
    else { updates_.push_back(std::move(entry)); updatesSorted_ = false; }
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& e : updates_) if (e.target == target) e.removed = true;
    for (auto& e : pendingUpdates_) if (e.target == target) e.removed = true;
    // During update, the marked entries are dropped by the compact at its end.
    if (!updating_) compact();
}

bool Scheduler::hasUpdate(const void* target) const {
    auto has = [&](const std::vector<UpdateEntry>& list) {
        return std::any_of(list.begin(), list.end(), [&](const UpdateEntry& e) { return e.target == target && !e.removed; });
    };
    return has(updates_) || has(pendingUpdates_);
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    auto change = [&](std::vector<Timer>& list) {
        for (auto& t : list) {
            // Only the interval changes; the new callback, repeat and delay are discarded.
            if (t.target == target && t.key == key && !t.removed) { t.interval = interval; return true; }
        }
        return false;
    };
    if (paused) paused_[target] = true;
    if (change(timers_) || change(pendingTimers_)) return;
    // A negative interval or delay clamps to 0. useDelay is set only for a positive delay.
    Timer timer{target, key, std::move(callback), std::max(0.0f, interval), std::max(0.0f, delay), 0, repeat, 0, delay > 0};
    if (updating_) pendingTimers_.push_back(std::move(timer));
    else timers_.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto& t : timers_) if (t.target == target && t.key == key) t.removed = true;
    for (auto& t : pendingTimers_) if (t.target == target && t.key == key) t.removed = true;
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto has = [&](const std::vector<Timer>& list) {
        return std::any_of(list.begin(), list.end(), [&](const Timer& t) { return t.target == target && t.key == key && !t.removed; });
    };
    return has(timers_) || has(pendingTimers_);
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& t : timers_) if (t.target == target) t.removed = true;
    for (auto& t : pendingTimers_) if (t.target == target) t.removed = true;
    unscheduleUpdate(target);
    paused_.erase(target);
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) t.removed = true;
    for (auto& e : updates_) e.removed = true;
    // update never iterates the pending lists, so they can be cleared at once; the main lists are
    // only marked.
    pendingTimers_.clear();
    pendingUpdates_.clear();
    paused_.clear();
    if (!updating_) compact();
}

void Scheduler::pauseTarget(const void* target) { paused_[target] = true; }

void Scheduler::resumeTarget(const void* target) { paused_.erase(target); }

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = paused_.find(target);
    return it != paused_.end() && it->second;
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mainThreadMutex_);
    mainThreadFunctions_.push_back(std::move(fn));
}

void Scheduler::dropMainThreadFunctions() {
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(mainThreadMutex_);
        // Destroying outside the lock lets the destructors of captured objects post new functions
        // without deadlocking on the non-recursive mutex.
        functions.swap(mainThreadFunctions_);
    }
    // Destroyed here, outside the lock.
}

void Scheduler::compact() {
    std::erase_if(updates_, [](const UpdateEntry& e) { return e.removed; });
    std::erase_if(timers_, [](const Timer& t) { return t.removed; });
    // Surviving pending entries join the main lists, and the updates then need re-sorting.
    for (auto& e : pendingUpdates_) if (!e.removed) { updates_.push_back(std::move(e)); updatesSorted_ = false; }
    for (auto& t : pendingTimers_) if (!t.removed) timers_.push_back(std::move(t));
    pendingUpdates_.clear();
    pendingTimers_.clear();
}

void Scheduler::update(float dt) {
    {
        std::vector<std::function<void()>> functions;
        {
            std::lock_guard<std::mutex> lock(mainThreadMutex_);
            // The functions run outside the lock and before updating_ is set. Any function they
            // post waits for the next update, and any schedule call they make goes straight to the
            // main lists.
            functions.swap(mainThreadFunctions_);
        }
        for (auto& fn : functions) fn();
    }

    // Main-thread functions see no dt; everything after this line sees the scaled dt.
    dt *= timeScale_;
    if (!updatesSorted_) {
        std::stable_sort(updates_.begin(), updates_.end(), [](const UpdateEntry& a, const UpdateEntry& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
        });
        updatesSorted_ = true;
    }

    updating_ = true;
    // Index loops: callbacks may schedule (appending to the pending lists) but never reallocate these.
    for (size_t i = 0; i < updates_.size(); ++i) {
        if (updates_[i].removed || isTargetPaused(updates_[i].target)) continue;
        Callback callback = updates_[i].callback;  // the entry may be replaced while it runs
        callback(dt);
    }
    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer* t = &timers_[i];
        // A paused target's timer is skipped before elapsed is advanced, so it does not accumulate
        // time while paused.
        if (t->removed || isTargetPaused(t->target)) continue;
        t->elapsed += dt;
        if (t->useDelay) {
            // The first firing waits for the delay and keeps the overshoot: with a delay of 1 and
            // 1.3 elapsed, it fires with 1.3 and leaves 0.3 toward the first interval.
            if (t->elapsed < t->delay) continue;
            float elapsed = t->elapsed;
            t->useDelay = false;
            t->elapsed -= t->delay;
            ++t->timesExecuted;
            // repeat counts the extra firings: repeat 0 fires once and repeat 2 fires three times.
            // kRepeatForever is never removed.
            bool last = t->repeat != kRepeatForever && t->timesExecuted > t->repeat;
            if (last) t->removed = true;
            Callback callback = t->callback;
            callback(elapsed);
            continue;
        }
        if (t->elapsed < t->interval) continue;
        float elapsed = t->elapsed;
        // Resetting to 0 drops any overshoot, and a timer fires at most once per frame. With an
        // interval of 0.5 and frames of 0.3, it fires with 0.6 on every second frame.
        t->elapsed = 0;
        ++t->timesExecuted;
        bool last = t->repeat != kRepeatForever && t->timesExecuted > t->repeat;
        if (last) t->removed = true;
        Callback callback = t->callback;
        callback(elapsed);
    }
    updating_ = false;
    // Applies the removals and additions deferred during the loops.
    compact();
}

} // namespace engine
