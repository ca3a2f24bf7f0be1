#pragma once
// Listeners under identifiers the callers choose. Firing calls them in
// identifier order; a listener may add or remove listeners (itself included)
// while they are being called, and those changes take effect once all have run.
#include <functional>
#include <map>
#include <utility>
#include <vector>

template <class... Args>
class ListenerList {
public:
    using Listener = std::function<void(Args...)>;

    // A listener under an identifier already in use replaces it.
    void add(int id, Listener listener) {
        if (firing_ > 0) pending_.push_back({id, std::move(listener), true});
        else listeners_[id] = std::move(listener);
    }

    void remove(int id) {
        if (firing_ > 0) pending_.push_back({id, {}, false});
        else listeners_.erase(id);
    }

    void fire(Args... args) {
        ++firing_;
        for (auto& entry : listeners_)
            if (entry.second) entry.second(args...);
        if (--firing_ == 0) applyPending();
    }

    bool has(int id) const { return listeners_.count(id) != 0; }
    size_t size() const { return listeners_.size(); }
    void clear() {
        if (firing_ > 0) {
            for (auto& entry : listeners_) pending_.push_back({entry.first, {}, false});
            return;
        }
        listeners_.clear();
        pending_.clear();
    }

private:
    struct Change {
        int id;
        Listener listener;
        bool add;
    };

    void applyPending() {
        auto changes = std::move(pending_);
        pending_.clear();
        for (auto& change : changes) {
            if (change.add) listeners_[change.id] = std::move(change.listener);
            else listeners_.erase(change.id);
        }
    }

    std::map<int, Listener> listeners_;
    std::vector<Change> pending_;
    int firing_ = 0;
};
