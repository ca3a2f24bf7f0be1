#pragma once
// Hands an analytics event with its parameters to the statistics service,
// which accumulates it (and sends it at once with `push`).
#include <string>

#include "ml/events/EventBase.h"
#include "platform/mlStatistic.h"

class EventStatisticAccumulate : public EventBase {
public:
    static EventStatisticAccumulate* create();

    void execute(NodeExt* context) override;
    // `params` is a key-value text merged into the parameters held so far.
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    std::string event_;
    mlStatistic::Params params_;
    std::string pushText_;
    bool push_ = false;
};
