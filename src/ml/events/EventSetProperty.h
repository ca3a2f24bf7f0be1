#pragma once
// Sets a named property on the target, as a description attribute would.
#include <string>

#include "ml/events/EventBase.h"

class EventSetProperty : public EventBase {
public:
    static EventSetProperty* create();

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    std::string property_;
    int propertyId_ = 0;
    std::string value_;
};
