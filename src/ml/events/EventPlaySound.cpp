/*
 * Plays a sound effect when executed, either at once or through a one-shot scheduler call after
 * `predelay` seconds. The call is keyed by the event's unique id, so a pending start is not
 * scheduled twice. A looped play records its effect id and schedules one stop after `duration`
 * seconds, which ends every id gathered by then. Both scheduled lambdas hold a reference to the
 * event.
 */
#include "ml/events/EventPlaySound.h"

#include "engine/Director.h"
#include "engine/IntrusivePtr.h"
#include "engine/Scheduler.h"
#include "ml/resources/AudioEngine.h"
#include "ml/text/NumberText.h"
#include "ml/xml/Values.h"

namespace {
engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }
}

EventPlaySound* EventPlaySound::create() {
    auto* event = new EventPlaySound();
    event->autorelease();
    return event;
}

void EventPlaySound::setParam(const std::string& name, const std::string& value) {
    if (name == "sound") {
        sound_ = value;
    } else if (name == "looped") {
        loopedText_ = value;
        looped_ = xmlvalues::toBool(value);
    } else if (name == "predelay") {
        predelayText_ = value;
        // numbertext::real gives the seconds, while the text is kept for getParam.
        predelay_ = numbertext::real(value).value;
    } else if (name == "duration") {
        durationText_ = value;
        duration_ = numbertext::real(value).value;
    } else if (name == "panoram") {
        panoramText_ = value;  // kept for the description only; playback ignores it
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventPlaySound::getParam(const std::string& name) const {
    if (name == "sound") return sound_;
    if (name == "looped") return loopedText_;
    if (name == "predelay") return predelayText_;
    if (name == "duration") return durationText_;
    if (name == "panoram") return panoramText_;
    return EventBase::getParam(name);
}

std::string EventPlaySound::playKey() const { return "EventPlaySound::play" + std::to_string(getUniqueId()); }
std::string EventPlaySound::stopKey() const { return "EventPlaySound::stop" + std::to_string(getUniqueId()); }

void EventPlaySound::execute(NodeExt*) {
    // A zero or negative predelay plays at once, and each such call starts another effect.
    if (predelay_ <= 0) {
        play();
        return;
    }
    const std::string key = playKey();
    // While the delayed start is pending, further executes are dropped rather than queued.
    if (scheduler()->isScheduled(key, this)) return;
    // The scheduled call holds the event until it has run.
    engine::IntrusivePtr<EventPlaySound> self(this);
    scheduler()->scheduleOnce([self](float) { self->play(); }, this, predelay_, key);
}

void EventPlaySound::play() {
    const int id = AudioEngine::shared().playEffect(sound_, looped_);
    // Non-looped effects are not tracked and get no scheduled stop.
    if (!looped_) return;
    // An id of -1 is not recorded, so the stop has nothing to end for it.
    if (id != -1) playIds_.push_back(id);
    const std::string key = stopKey();
    // A looped play during a pending stop joins that stop instead of getting its own duration:
    // with duration 3, plays at 0 s and 2 s both end at 3 s.
    if (scheduler()->isScheduled(key, this)) return;
    engine::IntrusivePtr<EventPlaySound> self(this);
    scheduler()->scheduleOnce([self](float) { self->stop(); }, this, duration_, key);
}

void EventPlaySound::stop() {
    std::vector<int> ids;
    // Swapping empties playIds_ before any effect is stopped, so plays started afterwards begin a
    // fresh list.
    ids.swap(playIds_);
    for (int id : ids) AudioEngine::shared().stopEffect(id);
}
