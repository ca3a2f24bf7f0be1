#pragma once
// Plays a sound effect, optionally after a delay; a looped sound is stopped
// again after `duration` seconds. While a delayed start is pending, firing
// again schedules nothing more; the same holds for the pending stop.
#include <string>
#include <vector>

#include "ml/events/EventBase.h"

class EventPlaySound : public EventBase {
public:
    static EventPlaySound* create();

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

    // Scheduler keys of the pending start and stop of this event.
    std::string playKey() const;
    std::string stopKey() const;

private:
    void play();
    void stop();

    std::string sound_;
    std::string loopedText_, predelayText_, durationText_, panoramText_;
    bool looped_ = false;
    float predelay_ = 0;
    float duration_ = 0;
    // Plays started since the pending stop was scheduled; that stop ends them all.
    std::vector<int> playIds_;
};
