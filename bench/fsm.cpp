// Cost of one pushed event on the behaviour machines: 1,000 machines of ten
// states (as many units on a busy board), each receiving three events per
// frame: a direct transition, one answered through a fallback state and a
// self re-entry, every state with an on-enter and an on-exit callback.
//
//   build/bench_fsm [FRAMES]   (--help tells more)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ml/fsm/FiniteState.h"
#include "shell/cli/Parser.h"

using Clock = std::chrono::steady_clock;

namespace {
constexpr int kMachines = 1000;
constexpr int kStates = 10;
constexpr int kBase = 100;  // the state every other one falls back to
enum Event { kAdvance = 1, kAlarm = 2, kAgain = 3 };

struct Counters {
    long long entered = 0, left = 0;
};

std::unique_ptr<FiniteState::Machine> makeMachine(Counters& counters) {
    auto machine = std::make_unique<FiniteState::Machine>();
    for (int id : {kAdvance, kAlarm, kAgain}) machine->addEvent(id)->setName("event" + std::to_string(id));
    FiniteState::State* base = machine->addState(kBase);
    base->setName("base");
    for (int i = 0; i < kStates; ++i) {
        FiniteState::State* state = machine->addState(i, [&counters] { ++counters.entered; });
        state->setName("state" + std::to_string(i));
        state->addOnExit([&counters] { ++counters.left; });
        state->addFallbackState(kBase);
    }
    base->addTransition(kAlarm, 0);  // once its target exists
    for (int i = 0; i < kStates; ++i) {
        FiniteState::State* state = machine->state(i);
        state->addTransition(kAdvance, (i + 1) % kStates);
        state->addTransition(kAgain, i);
    }
    machine->start(0);
    return machine;
}
}

int main(int argc, char** argv) {
    int frames = 10000;
    shell::cli::Parser cli("bench_fsm", "bench_fsm [FRAMES]",
                           "Times pushed events on 1,000 behaviour machines of ten states, three events a\n"
                           "machine and frame (a direct transition, one through a fallback state, a self\n"
                           "re-entry), every state with an on-enter and an on-exit callback.");
    cli.whole("FRAMES", frames, 1, 100000000, "", "frames played (default 10000)");
    if (auto status = cli.parse(argc, argv)) return *status;
    Counters counters;
    std::vector<std::unique_ptr<FiniteState::Machine>> machines;
    machines.reserve(kMachines);
    for (int i = 0; i < kMachines; ++i) machines.push_back(makeMachine(counters));

    const auto start = Clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        for (auto& machine : machines) {
            machine->process();  // units drain their queue at the start of every frame
            machine->pushEvent(kAdvance);
            machine->pushEvent(kAlarm);
            machine->pushEvent(kAgain);
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    const double pushes = double(frames) * kMachines * 3;
    std::printf("machines %d, states %d, frames %d, pushes %.0f\n", kMachines, kStates, frames, pushes);
    std::printf("transitions %lld (enter) / %lld (exit)\n", counters.entered, counters.left);
    std::printf("total %.3f s, %.1f ns per pushed event (target < 200)\n", seconds, seconds * 1e9 / pushes);
    return counters.entered == counters.left + kMachines ? 0 : 1;
}
