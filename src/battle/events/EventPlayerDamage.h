#pragma once
// Takes lives from the player (a negative damage gives them).
#include <string>

#include "ml/events/EventBase.h"

class EventPlayerDamage : public EventBase {
public:
    static EventPlayerDamage* create();

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    int damage_ = 1;
};
