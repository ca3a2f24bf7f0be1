#pragma once
// A private wave of the unit it runs on: "generate" sends the wave's entries
// down the board's routes, one per delay, from a per-frame task on the unit.
// The entries are used up, so a later "generate" spawns nothing. With the
// value "stop" the unit halts until the last entry is out.
#include <string>

#include "battle/waves/Wave.h"
#include "ml/events/EventBase.h"

class Unit;

class EventWaveGenerator : public EventBase {
public:
    static EventWaveGenerator* create();

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;
    // The "wave" child.
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;

    const battle::Wave& wave() const { return wave_; }

private:
    std::string taskKey() const;
    // One frame of the task; false when it has ended.
    bool step(Unit* unit, float dt);

    std::string command_, value_;
    battle::Wave wave_;
};
