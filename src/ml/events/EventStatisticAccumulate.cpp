/*
 * Forwards an analytics event name, its parameter map and the push flag to the shared statistics
 * service each time it executes.
 */
#include "ml/events/EventStatisticAccumulate.h"

#include "ml/xml/Values.h"

EventStatisticAccumulate* EventStatisticAccumulate::create() {
    auto* event = new EventStatisticAccumulate();
    event->autorelease();
    return event;
}

void EventStatisticAccumulate::setParam(const std::string& name, const std::string& value) {
    if (name == "event") {
        event_ = value;
    } else if (name == "params") {
        // Pairs are merged into the held map: a repeated key takes the newer text, and keys set
        // earlier stay.
        for (const auto& [key, text] : xmlvalues::toKeyValues(value)) params_[key] = text;
    } else if (name == "push") {
        pushText_ = value;
        push_ = xmlvalues::toBool(value);
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventStatisticAccumulate::getParam(const std::string& name) const {
    if (name == "event") return event_;
    if (name == "push") return pushText_;
    if (name == "params") {
        std::string text;
        // Written back as key:value pairs joined by commas, in the order params_ iterates, which
        // need not match the order they were set.
        for (const auto& [key, value] : params_) {
            if (!text.empty()) text += ',';
            text += key + ':' + value;
        }
        return text;
    }
    return EventBase::getParam(name);
}

void EventStatisticAccumulate::execute(NodeExt*) { mlStatistic::shared().accumulate(event_, params_, push_); }
