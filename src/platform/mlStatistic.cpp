/*
 * Keeps analytics events on the machine instead of sending them anywhere. accumulate merges
 * parameters into events_ under the event's name, and accumulate with push, or sendAll, hands them
 * to send. send appends one JSON line per event to the file that filePath names, and it can also
 * be called directly for events that were never accumulated. A write that fails is only logged,
 * and that event is lost.
 */
#include "platform/mlStatistic.h"

#include <ctime>
#include <fstream>
#include <memory>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "platform/JsonText.h"

namespace {
std::string jsonLine(const std::string& event, const mlStatistic::Params& params) {
    std::string line = "{\"event\":" + jsonQuoted(event) + ",\"params\":{";
    bool first = true;
    for (const auto& [key, value] : params) {
        if (!first) line += ',';
        first = false;
        line += jsonQuoted(key) + ':' + jsonQuoted(value);
    }
    // std::time gives whole seconds, and the cast to long long lets std::to_string print them as a
    // plain integer, so each line ends like "},\"time\":1234}\n".
    line += "},\"time\":" + std::to_string(static_cast<long long>(std::time(nullptr))) + "}\n";
    return line;
}
}  // namespace

std::string mlStatistic::filePath() {
    return engine::FileUtils::getInstance()->getWritablePath() + "analytics.jsonl";
}

void mlStatistic::accumulate(const std::string& event, const Params& params, bool push) {
    Params& merged = events_[event];
    for (const auto& [key, value] : params) merged[key] = value;
    if (!push) return;
    // merged refers into events_, so the parameters are moved out before the erase would leave
    // that reference dangling.
    Params out = std::move(merged);
    events_.erase(event);
    send(event, out);
}

void mlStatistic::sendAll() {
    auto events = std::move(events_);
    // A moved-from map is in an unspecified state, and clear makes sure events_ is empty before
    // the sends run.
    events_.clear();
    for (const auto& [event, params] : events) send(event, params);
}

void mlStatistic::send(const std::string& event, const Params& params) {
    std::string path = filePath();
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << jsonLine(event, params);
    out.flush();
    if (!out) {
        engine::log("cannot write analytics [" + path + "]");
        return;
    }
    engine::debugLog("analytics event kept locally [" + event + "]");
}
