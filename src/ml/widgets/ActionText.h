#pragma once
// Counts a label's number from one value to another over a duration
// ("1250" rising to "1800"), with a text before and after the number.
#include <string>

#include "engine/ActionsInterval.h"

class ActionText : public engine::ActionInterval {
public:
    // Counts from the number the label shows when the action starts (after the prefix, when it shows one).
    static ActionText* create(float duration, bool integerMode, float endValue, const std::string& prefix = "",
                              const std::string& suffix = "");

    // Counts from this value instead of the label's number.
    void setStartValue(float value) {
        startValue_ = value;
        startKnown_ = true;
    }
    void setPrefix(const std::string& prefix) { prefix_ = prefix; }
    void setSuffix(const std::string& suffix) { suffix_ = suffix; }

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    ActionText* clone() const override;
    // The same count again: a count has no meaningful opposite.
    ActionText* reverse() const override;

    // The number as shown: whole (toward zero) in integer mode, else up to six significant digits.
    static std::string format(double value, bool integerMode);

protected:
    ActionText() = default;

private:
    bool integerMode_ = false;
    bool startKnown_ = false;
    float startValue_ = 0;
    float endValue_ = 0;
    std::string prefix_, suffix_;
};
