#pragma once
// Kills a unit at once: the board's unit of the given name, or without a name
// the first target of the unit it runs on. The board then handles the kill.
#include <string>

#include "ml/events/EventBase.h"

class EventKillTarget : public EventBase {
public:
    static EventKillTarget* create();

    void execute(NodeExt* context) override;
    // "target" names a unit here, not a node path.
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    std::string targetName_;
};
