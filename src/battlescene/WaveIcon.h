#pragma once
// The icon at a route's start that announces the next wave: a click starts the
// wave at once (paying the early-start bonus); when its countdown runs out the
// wave starts by itself. A countdown of 0 waits for the click.
#include <functional>

#include "engine/IntrusivePtr.h"
#include "engine/Node.h"
#include "engine/ProgressTimer.h"

class WaveIcon : public engine::Node {
public:
    using Handler = std::function<void(WaveIcon* icon)>;

    static WaveIcon* create(float duration, Handler onClick, Handler onTimeUp);

    float elapsed() const { return elapsed_; }
    void setElapsed(float seconds) { elapsed_ = seconds; }
    float duration() const { return duration_; }
    // Clicks arrive here from the icon's button.
    void click();

    void update(float dt) override;
    void onEnter() override;

protected:
    WaveIcon() = default;
    bool initWith(float duration, Handler onClick, Handler onTimeUp);

private:
    float duration_ = 0, elapsed_ = 0;
    bool done_ = false;
    Handler onClick_, onTimeUp_;
    engine::IntrusivePtr<engine::ProgressTimer> ring_;
};
