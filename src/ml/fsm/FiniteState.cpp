/*
 * Implements the state machine. Machine owns its states and events and finds them by id or name
 * with a linear scan. An unknown name yields a shared placeholder that lives for the whole
 * process. A state resolves an event through its own transitions first, then through its fallback
 * states, guarding against cycles. pushEvent queues an event and processes the queue at once;
 * process swaps the queue out, so events pushed from callbacks are handled by a nested call. Each
 * transition runs the old state's exit callbacks before the new state's enter callbacks.
 */
#include "ml/fsm/FiniteState.h"

namespace FiniteState {

// ------------------------------------------------------------------- Event

void Event::setName(const std::string& name) {
    // The placeholder is shared by every machine, so renaming it is refused.
    if (!isPlaceholder()) name_ = name;
}

bool Event::isPlaceholder() const { return this == Machine::placeholderEvent(); }

// ------------------------------------------------------------------- State

void State::addTransition(int eventId, int targetId) {
    // A state without an owner, such as the placeholder, cannot look events up, so nothing is
    // recorded.
    if (!owner_) return;
    const Event* event = owner_->event(eventId);
    if (!event) return;
    for (const auto& transition : transitions_) {
        if (transition.first == event) return;
    }
    const State* target = owner_->state(targetId);
    // An unknown target id is stored as -1, which resolve hands back as no transition.
    transitions_.emplace_back(event, target ? target->id_ : -1);
}

void State::addFallbackState(int stateId) {
    if (!isPlaceholder()) fallbacks_.push_back(stateId);
}

int State::resolve(const Event* event) {
    for (const auto& transition : transitions_) {
        if (transition.first == event) return transition.second;
    }
    // Fallbacks are asked only when the state's own list has no entry, in the order added, and the
    // first answer other than -1 wins. If A falls back to B and B to A, resolving on A reaches B,
    // B tries A, finds resolving_ set and gets -1.
    if (fallbacks_.empty() || resolving_ || !owner_) return -1;
    resolving_ = true;
    int result = -1;
    for (int id : fallbacks_) {
        State* fallback = owner_->state(id);
        if (!fallback) continue;
        result = fallback->resolve(event);
        if (result != -1) break;
    }
    resolving_ = false;
    return result;
}

void State::update(void* argument) {
    if (!update_) return;
    // The local shared_ptr keeps the callable alive if it calls setUpdate on this state while
    // running.
    std::shared_ptr<UpdateCallback> running = update_;
    (*running)(argument);
}

void State::runAll(const std::vector<std::unique_ptr<Callback>>& callbacks) {
    // Indexing and reading size() on every turn let a callback append to this list; appended
    // callbacks run in the same pass.
    for (size_t i = 0; i < callbacks.size(); ++i) {
        Callback* callback = callbacks[i].get();
        (*callback)();
    }
}

void State::onEnter() { runAll(onEnter_); }

void State::onExit() { runAll(onExit_); }

void State::addOnEnter(Callback callback) {
    if (callback && !isPlaceholder()) onEnter_.push_back(std::make_unique<Callback>(std::move(callback)));
}

void State::addOnExit(Callback callback) {
    if (callback && !isPlaceholder()) onExit_.push_back(std::make_unique<Callback>(std::move(callback)));
}

void State::setUpdate(UpdateCallback callback) {
    if (isPlaceholder()) return;
    // An empty callable clears the update.
    update_ = callback ? std::make_shared<UpdateCallback>(std::move(callback)) : nullptr;
}

void State::setName(const std::string& name) {
    if (!isPlaceholder()) name_ = name;
}

bool State::isPlaceholder() const { return this == Machine::placeholderState(); }

// ----------------------------------------------------------------- Machine

Machine::~Machine() = default;

State* Machine::placeholderState() {
    static State* dummy = [] {
        // With no owner, the placeholder records no transitions and resolves every event to -1.
        auto* state = new State(nullptr);  // lives until the process ends
        state->name_ = "dummy";
        return state;
    }();
    return dummy;
}

Event* Machine::placeholderEvent() {
    static Event* dummy = [] {
        auto* event = new Event(nullptr, -1);
        event->name_ = "dummy";
        return event;
    }();
    return dummy;
}

State* Machine::addState(int id, State::Callback onEnter) {
    auto state = std::make_unique<State>(this);
    // Ids are not checked for duplicates; a second state with the same id is kept, but state(id)
    // finds the first.
    state->id_ = id;
    state->addOnEnter(std::move(onEnter));
    states_.push_back(std::move(state));
    return states_.back().get();
}

Event* Machine::addEvent(int id) {
    events_.push_back(std::make_unique<Event>(this, id));
    return events_.back().get();
}

State* Machine::state(int id) const {
    for (const auto& state : states_) {
        if (state->id_ == id) return state.get();
    }
    return nullptr;
}

Event* Machine::event(int id) const {
    for (const auto& event : events_) {
        if (event->getId() == id) return event.get();
    }
    return nullptr;
}

State* Machine::stateByName(const std::string& name) const {
    for (const auto& state : states_) {
        if (state->name_ == name) return state.get();
    }
    return placeholderState();
}

Event* Machine::eventByName(const std::string& name) const {
    for (const auto& event : events_) {
        if (event->getName() == name) return event.get();
    }
    return placeholderEvent();
}

void Machine::start(int id) {
    // Unknown ids leave the current state untouched and run no callbacks.
    if (State* next = state(id)) enter(next);
}

void Machine::enter(State* next) {
    if (current_) current_->onExit();
    current_ = next;
    // Exit runs before current_ changes and enter runs after, so exit callbacks see the old state
    // as current and enter callbacks the new one.
    next->onEnter();
}

void Machine::pushEvent(int id) {
    const Event* pushed = event(id);
    if (!pushed) return;
    pending_.push_back(pushed);
    process();
}

void Machine::process() {
    if (pending_.empty()) return;
    // Events pushed from the callbacks below land in the emptied queue and are
    // handled by the nested call; this loop goes on with its own copy.
    std::vector<const Event*> batch;
    batch.swap(pending_);
    for (const Event* event : batch) {
        State* from = current_;
        // Events handled before start() has entered a state are dropped, not kept for later.
        if (!from) continue;
        const int target = from->resolve(event);
        // An event with no transition, or one whose target id names no state, leaves the machine
        // where it is and runs no callbacks.
        State* to = target == -1 ? nullptr : state(target);
        if (!to) continue;
        from->onExit();
        current_ = to;
        to->onEnter();
    }
    // Hand the buffer back so that steady pushing does not allocate.
    if (pending_.empty() && pending_.capacity() < batch.capacity()) {
        // If a nested call left events queued, they stay and this buffer is freed instead.
        batch.clear();
        pending_.swap(batch);
    }
}

} // namespace FiniteState
