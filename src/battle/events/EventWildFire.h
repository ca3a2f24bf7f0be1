#pragma once
// Starts the battle layer's wildfire effect on a node: a directed burst for
// the action "shoot", the effect's default start for any other action.
#include <string>

#include "ml/events/EventBase.h"

class EventWildFire : public EventBase {
public:
    static EventWildFire* create();

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    int direction_ = 0;
    std::string action_, parent_;
};
