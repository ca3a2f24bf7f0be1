/*
 * Tests FiniteState::Machine and the MachineExt XML reader. Exit callbacks run before enter
 * callbacks and self-transitions fully re-enter. Pushes from an onEnter callback are handled
 * before the outer push returns, and the transition or state added first wins. Fallback chains are
 * searched in order, recursively, and cut off at loops, while failed name lookups return a shared
 * dummy that ignores changes. FsmTest builds a three-state machine whose callbacks append "+name"
 * on enter and "-name" on exit to `trace`; it starts in sleep and then clears `trace`, so each
 * test sees only its own steps. RecordingMachine overrides MachineExt's hooks to record which
 * params and extra children the loader hands it.
 */
#include <gtest/gtest.h>

#include <string>

#include "ml/fsm/FiniteState.h"
#include "ml/fsm/MachineExt.h"

using FiniteState::Machine;
using FiniteState::State;

namespace {
// State and event ids use separate ranges, so a mix-up between the two shows up as an unknown id.
enum StateId { kSleep = 1, kReady = 2, kFire = 3 };
enum EventId { kSee = 10, kLost = 11, kShot = 12 };

// A unit-like machine: sleep -see-> ready -shot-> fire -shot-> fire, fire -lost-> sleep.
// Every enter and exit is written to `trace`.
class FsmTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The enter callback is passed to addState, while the exit callback is added afterwards
        // with addOnExit.
        for (auto [id, name] : {std::pair{kSleep, "sleep"}, {kReady, "ready"}, {kFire, "fire"}}) {
            State* state = machine.addState(id, [this, name = std::string(name)] { trace += "+" + name; });
            state->setName(name);
            state->addOnExit([this, name = std::string(name)] { trace += "-" + name; });
        }
        for (auto [id, name] : {std::pair{kSee, "see"}, {kLost, "lost"}, {kShot, "shot"}})
            machine.addEvent(id)->setName(name);
        machine.state(kSleep)->addTransition(kSee, kReady);
        machine.state(kReady)->addTransition(kShot, kFire);
        machine.state(kFire)->addTransition(kShot, kFire);
        machine.state(kFire)->addTransition(kLost, kSleep);
        // Starting runs sleep's enter callback, which writes "+sleep"; clearing `trace` right
        // after removes that.
        machine.start(kSleep);
        trace.clear();
    }

    // Returns -1 when the machine has no current state, for example before start.
    int current() const { return machine.currentState() ? machine.currentState()->getId() : -1; }

    Machine machine;
    std::string trace;
};

// Records what it was handed, as the unit machine's own reader does.
class RecordingMachine : public MachineExt {
public:
    // The params values and the extra element names, in order, each ended by ';'.
    std::string seen;

protected:
    void loadParams(const pugi::xml_node& node) override { seen += "params:" + std::string(node.attribute("v").value()) + ";"; }
    // Receives the elements of the machine that the loader does not read itself, such as `extra`,
    // but not `transitions`.
    void loadChild(const pugi::xml_node& node) override { seen += std::string(node.name()) + ";"; }
};

// A parse failure is recorded as a non-fatal failure and gives back an empty node.
pugi::xml_node parse(pugi::xml_document& doc, const char* text) {
    EXPECT_TRUE(doc.load_string(text));
    return doc.document_element();
}

// Adds bare states, with no enter or exit callbacks, each given a name.
void addStates(Machine& machine, std::initializer_list<std::pair<int, const char*>> states) {
    for (auto [id, name] : states) machine.addState(id)->setName(name);
}
}

TEST_F(FsmTest, UnhandledAndUnknownEventsChangeNothing) {
    // Neither a known event that the current state has no transition for, nor an unknown id,
    // changes the state or runs a callback.
    machine.pushEvent(kLost);  // sleep has no transition for it
    machine.pushEvent(99);     // no such event
    EXPECT_EQ(current(), kSleep);
    EXPECT_EQ(trace, "");
}

TEST_F(FsmTest, TransitionRunsExitThenEnter) {
    machine.pushEvent(kSee);
    EXPECT_EQ(current(), kReady);
    // The old state's exit runs before the new state's enter.
    EXPECT_EQ(trace, "-sleep+ready");
}

// The machine is moved to fire first; a shot there goes from fire to fire and still runs both the
// exit and the enter.
TEST_F(FsmTest, SelfTransitionIsAFullReEntry) {
    machine.start(kFire);
    trace.clear();
    machine.pushEvent(kShot);
    EXPECT_EQ(current(), kFire);
    EXPECT_EQ(trace, "-fire+fire");
}

TEST_F(FsmTest, PushFromOnEnterTransitionsAgainBeforePushReturns) {
    // The push made inside ready's enter is processed at once, so ready is entered and left again
    // before the outer pushEvent returns.
    machine.state(kReady)->addOnEnter([this] { machine.pushEvent(kShot); });
    machine.pushEvent(kSee);
    EXPECT_EQ(current(), kFire);
    EXPECT_EQ(trace, "-sleep+ready-ready+fire");
}

TEST_F(FsmTest, FirstTransitionForAnEventStays) {
    // A second transition for "see" from sleep is ignored, and the first one, to ready, stays in
    // force.
    machine.state(kSleep)->addTransition(kSee, kFire);
    machine.pushEvent(kSee);
    EXPECT_EQ(current(), kReady);
}

TEST_F(FsmTest, StartLeavesTheCurrentStateAndIgnoresUnknownIds) {
    machine.start(kFire);
    EXPECT_EQ(trace, "-sleep+fire");
    // An unknown id leaves the current state in place and runs no callbacks.
    machine.start(42);
    EXPECT_EQ(current(), kFire);
    EXPECT_EQ(trace, "-sleep+fire");
}

TEST(Fsm, EventsWithoutACurrentStateAreDiscarded) {
    Machine machine;
    addStates(machine, {{1, "a"}, {2, "b"}});
    machine.addEvent(5);
    machine.state(1)->addTransition(5, 2);
    // Pushed before any start, the event is dropped rather than queued, so the later process()
    // finds nothing to do and the machine stays in 1.
    machine.pushEvent(5);
    machine.start(1);
    machine.process();
    EXPECT_EQ(machine.currentState()->getId(), 1);
}

TEST(Fsm, DuplicateIdsFindTheStateAddedFirst) {
    Machine machine;
    // Two states share id 7; both transitions and state() find the one added first.
    addStates(machine, {{1, "start"}, {7, "first"}, {7, "second"}});
    machine.addEvent(3);
    machine.state(1)->addTransition(3, 7);
    machine.start(1);
    machine.pushEvent(3);
    EXPECT_EQ(machine.currentState()->getName(), "first");
    EXPECT_EQ(machine.state(7)->getName(), "first");
}

TEST(Fsm, FallbacksAnswerRecursivelyInOrder) {
    Machine machine;
    addStates(machine, {{1, "walk"}, {2, "alive"}, {3, "base"}, {4, "dead"}, {5, "hurt"}});
    machine.addEvent(9);
    machine.addEvent(8);
    // resolve looks at the state's own transitions first, then at its fallbacks in the order they
    // were added, each one searched recursively. For 9: 77 is skipped, 2 has nothing for 9 but its
    // own fallback 3 gives 4. For 8: 2's own transition 8 to 4 is found before 3's 8 to 5 is ever
    // reached, so the result is 4 both times.
    machine.state(1)->addFallbackState(77);  // names no state: skipped
    machine.state(1)->addFallbackState(2);
    machine.state(2)->addFallbackState(3);
    machine.state(3)->addTransition(9, 4);
    machine.state(1)->addFallbackState(3);
    machine.state(3)->addTransition(8, 5);
    machine.state(2)->addTransition(8, 4);  // the earlier fallback answers first
    State* walk = machine.state(1);
    EXPECT_EQ(walk->resolve(machine.event(9)), 4);
    EXPECT_EQ(walk->resolve(machine.event(8)), 4);
}

TEST(Fsm, FallbackLoopEndsWithNoTransition) {
    Machine machine;
    addStates(machine, {{1, "a"}, {2, "b"}, {3, "c"}, {4, "target"}});
    machine.addEvent(9);
    machine.addEvent(8);
    // The chain 1, 2, 3 leads back to 1, and 3 also points to itself; resolve must stop at such
    // loops instead of recursing without end.
    machine.state(1)->addFallbackState(2);
    machine.state(2)->addFallbackState(3);
    machine.state(3)->addFallbackState(1);  // back to the start of the chain
    machine.state(3)->addFallbackState(3);  // and to itself
    machine.state(3)->addTransition(8, 4);
    machine.start(1);
    // Nothing in the loop handles 9, so -1 comes back and a push of 9 leaves the state alone.
    EXPECT_EQ(machine.state(1)->resolve(machine.event(9)), -1);
    machine.pushEvent(9);
    EXPECT_EQ(machine.currentState()->getId(), 1);
    machine.pushEvent(8);  // a loop does not hide a transition further along
    EXPECT_EQ(machine.currentState()->getId(), 4);
}

TEST(Fsm, UpdateCallsTheCallbackWhenSet) {
    Machine machine;
    State* state = machine.addState(1);
    // With no callback set, update does nothing, even when given a null argument.
    state->update(nullptr);  // none set: nothing
    float seen = 0;
    // The argument passes through untouched as void*, and the callback casts it back to the type
    // the caller used.
    state->setUpdate([&](void* argument) { seen = *static_cast<float*>(argument); });
    float dt = 0.25f;
    state->update(&dt);
    EXPECT_EQ(seen, 0.25f);
}

TEST(Fsm, NameLookupsFallBackToTheUnchangeableDummy) {
    Machine machine;
    addStates(machine, {{1, "Run"}});
    machine.addEvent(2)->setName("go");
    EXPECT_EQ(machine.stateByName("Run")->getId(), 1);
    // Lookups are exact, with case and whitespace significant; each miss returns a dummy with id
    // -1 and the name "dummy".
    for (const char* name : {"run", "Ru", "Run ", ""}) {
        State* state = machine.stateByName(name);
        EXPECT_EQ(state->getId(), -1);
        EXPECT_EQ(state->getName(), "dummy");
    }
    EXPECT_EQ(machine.eventByName("gone")->getId(), -1);
    EXPECT_EQ(machine.eventByName("gone")->getName(), "dummy");

    int entered = 0;
    // Every miss hands back the same dummy, which ignores renames, added callbacks and fallbacks.
    // Later lookups therefore still see "dummy", and its onEnter runs nothing (entered stays 0).
    State* dummy = machine.stateByName("missing");
    dummy->setName("changed");
    dummy->addOnEnter([&] { ++entered; });
    dummy->addFallbackState(1);
    machine.eventByName("missing")->setName("changed");
    dummy->onEnter();
    EXPECT_EQ(machine.stateByName("x")->getName(), "dummy");
    EXPECT_EQ(machine.eventByName("x")->getName(), "dummy");
    EXPECT_EQ(entered, 0);
}

// ------------------------------------------------------------- MachineExt

class MachineExtTest : public ::testing::Test {
protected:
    // Four states and three events, named the way the XML refers to them.
    void SetUp() override {
        addStates(machine, {{1, "sleep"}, {2, "readyfire"}, {3, "charge"}, {4, "death"}});
        for (auto [id, name] : {std::pair{10, "seetarget"}, {11, "notarget"}, {12, "die"}})
            machine.addEvent(id)->setName(name);
    }
    int current() const { return machine.currentState() ? machine.currentState()->getId() : -1; }

    RecordingMachine machine;
    pugi::xml_document doc;
};

TEST_F(MachineExtTest, ReadsTransitionsParamsChildrenAndStartState) {
    // Inside transitions, each element names a source state, and its attribute names an event
    // whose value is the target state. params goes to loadParams, extra goes to loadChild, and
    // start_state is looked up by name.
    machine.load(parse(doc, R"(<machine start_state="sleep">
        <transitions>
            <sleep seetarget="readyfire" notarget="death"/>
            <sleep die="death"/>
            <readyfire notarget="sleep"/>
        </transitions>
        <params v="7"/>
        <extra/>
    </machine>)"));
    // The transitions element reaches neither hook.
    EXPECT_EQ(machine.seen, "params:7;extra;");
    EXPECT_EQ(current(), 1);
    machine.pushEvent(11);  // only the first attribute of an element counts
    EXPECT_EQ(current(), 1);
    machine.pushEvent(10);
    EXPECT_EQ(current(), 2);
    machine.pushEvent(11);
    EXPECT_EQ(current(), 1);
    // die was added by the second sleep element, even though an earlier element already named
    // sleep.
    machine.pushEvent(12);
    EXPECT_EQ(current(), 4);
}

TEST_F(MachineExtTest, UnknownNamesAddNothingButAnUnknownTargetBlocksFallbacks) {
    // readyfire falls back to charge, which handles both 12 and 11 by going to death.
    machine.state(2)->addFallbackState(3);
    machine.state(3)->addTransition(12, 4);
    machine.state(3)->addTransition(11, 4);
    // An unknown source state or event adds nothing. die pointing to an unknown state still takes
    // up readyfire's slot for 12, so it resolves to -1 without asking the fallback, while 11 still
    // reaches charge.
    machine.load(parse(doc, R"(<machine start_state="readyfire">
        <transitions>
            <nosuchstate die="sleep"/>
            <readyfire nosuchevent="sleep"/>
            <readyfire die="nosuchstate"/>
        </transitions>
    </machine>)"));
    EXPECT_EQ(machine.state(2)->resolve(machine.event(12)), -1);
    EXPECT_EQ(machine.state(2)->resolve(machine.event(11)), 4);
    machine.pushEvent(12);
    EXPECT_EQ(current(), 2);
}

TEST_F(MachineExtTest, MissingEmptyOrUnknownStartStateLeavesNoState) {
    // A missing, empty or unknown start_state leaves a fresh machine with no current state.
    for (const char* text : {"<machine/>", R"(<machine start_state=""/>)", R"(<machine start_state="nap"/>)"}) {
        RecordingMachine fresh;
        addStates(fresh, {{1, "sleep"}});
        fresh.load(parse(doc, text));
        EXPECT_EQ(fresh.currentState(), nullptr) << text;
    }
}

TEST_F(MachineExtTest, StartStateLeavesTheCurrentOneFirst) {
    std::string trace;
    machine.state(3)->addOnExit([&] { trace += "-charge"; });
    machine.state(1)->addOnEnter([&] { trace += "+sleep"; });
    // Already running in charge, the machine leaves it before the loaded start_state is entered.
    machine.start(3);
    machine.load(parse(doc, R"(<machine start_state="sleep"/>)"));
    EXPECT_EQ(trace, "-charge+sleep");
}
