#pragma once
// The unit it runs on deals its damage to every enemy in a radius, taking for
// that moment the event's radius, sector and kind (so a creep may hurt towers).
#include <string>

#include "ml/events/EventBase.h"

class EventAreaDamage : public EventBase {
public:
    static EventAreaDamage* create();

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    float radius_ = 0, sector_ = 360;
    std::string kindName_ = "tower";
};
