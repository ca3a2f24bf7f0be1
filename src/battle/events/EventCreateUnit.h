#pragma once
// Creates units on a circle around the unit it runs on: they inherit its
// reward, health rate and the rest of its route.
#include <string>
#include <vector>

#include "ml/events/EventBase.h"

class EventCreateUnit : public EventBase {
public:
    static EventCreateUnit* create();

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    std::vector<std::string> units_;
    float radius_ = 0;
};
