#pragma once
// Analytics events. The game accumulates parameters per event and sends them
// at chosen moments. This build keeps them on the machine: every sent event
// is one JSON line {"event": name, "params": {...}, "time": unix seconds}
// appended to "analytics.jsonl" in the writable folder.
#include <map>
#include <string>

#include "engine/Singlton.h"

// destroyInstance() drops whatever it had accumulated.
class mlStatistic : public engine::Singlton<mlStatistic> {
public:
    using Params = std::map<std::string, std::string>;

    // Merges `params` into the event's accumulated parameters (later values
    // win); with `push` the event goes out at once and is forgotten.
    void accumulate(const std::string& event, const Params& params, bool push = false);
    // Sends every accumulated event and forgets them (the game going to the background).
    void sendAll();
    // Sends one event as it is, leaving the accumulated ones alone.
    void send(const std::string& event, const Params& params);

    bool hasAccumulated(const std::string& event) const { return events_.count(event) != 0; }
    static std::string filePath();

private:
    friend class engine::Singlton<mlStatistic>;
    mlStatistic() = default;
    std::map<std::string, Params> events_;
};
