#pragma once
// A small event-driven state machine. States and events have integer ids and
// names; every state keeps its own transitions (event -> target state id),
// callbacks for entering and leaving, and one per-frame update callback.
// Pushing an event performs the transition at once, so an event pushed from a
// callback is handled before that callback returns.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace FiniteState {

class Machine;

class Event {
public:
    explicit Event(Machine* owner, int id = -1) : owner_(owner), id_(id) {}

    Machine* getOwner() const { return owner_; }
    const std::string& getName() const { return name_; }
    // Ignored on the "dummy" placeholder.
    void setName(const std::string& name);
    int getId() const { return id_; }
    bool isPlaceholder() const;

private:
    friend class Machine;

    Machine* owner_;
    std::string name_;
    int id_;
};

class State {
public:
    using Callback = std::function<void()>;
    using UpdateCallback = std::function<void(void*)>;

    explicit State(Machine* owner) : owner_(owner) {}
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // The event with `eventId` leads to the state with `targetId` (-1 when there
    // is none). The first transition recorded for an event stays.
    virtual void addTransition(int eventId, int targetId);
    // This state also answers to the transitions of that state.
    virtual void addFallbackState(int stateId);
    // The id of the state the event leads to from here, or -1.
    virtual int resolve(const Event* event);
    // Calls the update callback; `argument` is whatever the owner passes (units: the frame time).
    virtual void update(void* argument);
    virtual void onEnter();
    virtual void onExit();

    // Empty callables are not added.
    void addOnEnter(Callback callback);
    void addOnExit(Callback callback);
    void setUpdate(UpdateCallback callback);

    Machine* getOwner() const { return owner_; }
    const std::string& getName() const { return name_; }
    // Ignored on the "dummy" placeholder.
    void setName(const std::string& name);
    int getId() const { return id_; }
    bool isPlaceholder() const;

private:
    friend class Machine;

    // Callbacks live behind their own allocation so that a callback adding
    // another one (growing the list) never moves the one that is running.
    static void runAll(const std::vector<std::unique_ptr<Callback>>& callbacks);

    Machine* owner_;
    std::string name_;
    int id_ = -1;
    // Keyed by event identity; a handful of entries, scanned linearly.
    std::vector<std::pair<const Event*, int>> transitions_;
    std::vector<int> fallbacks_;
    std::vector<std::unique_ptr<Callback>> onEnter_;
    std::vector<std::unique_ptr<Callback>> onExit_;
    // Shared so that replacing it from inside the running callback is safe.
    std::shared_ptr<UpdateCallback> update_;
    // Set while this state resolves an event, so a fallback chain that comes
    // back here ends instead of recursing forever.
    bool resolving_ = false;
};

class Machine {
public:
    Machine() = default;
    virtual ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // A new state owned by this machine; a non-empty `onEnter` becomes its first on-enter callback.
    State* addState(int id, State::Callback onEnter = {});
    // A new event with an empty name, owned by this machine.
    Event* addEvent(int id);

    // The first state or event in the order added with that id, or nullptr.
    State* state(int id) const;
    Event* event(int id) const;
    // The first with exactly that name, or the shared "dummy" placeholder (id -1).
    State* stateByName(const std::string& name) const;
    Event* eventByName(const std::string& name) const;
    static State* placeholderState();
    static Event* placeholderEvent();

    // Leaves the current state (if any) and enters the state with that id;
    // an id that names no state changes nothing.
    void start(int id);
    // Queues the event with that id and processes the queue at once; unknown ids are ignored.
    void pushEvent(int id);
    // Performs the queued transitions, oldest first.
    void process();

    State* currentState() const { return current_; }
    const std::vector<std::unique_ptr<State>>& states() const { return states_; }
    const std::vector<std::unique_ptr<Event>>& events() const { return events_; }

protected:
    // Leaves the current state (if any) and enters `state`.
    void enter(State* state);

private:
    std::vector<std::unique_ptr<State>> states_;
    std::vector<std::unique_ptr<Event>> events_;
    std::vector<const Event*> pending_;
    State* current_ = nullptr;
};

} // namespace FiniteState
