#include "ml/widgets/ActionText.h"

#include <cmath>
#include <sstream>

#include "engine/Label.h"
#include "ml/text/NumberText.h"
#include "ml/widgets/Text.h"

ActionText* ActionText::create(float duration, bool integerMode, float endValue, const std::string& prefix,
                               const std::string& suffix) {
    auto* action = new ActionText();
    action->initWithDuration(duration);
    action->integerMode_ = integerMode;
    action->endValue_ = endValue;
    action->prefix_ = prefix;
    action->suffix_ = suffix;
    action->autorelease();
    return action;
}

ActionText* ActionText::clone() const {
    ActionText* copy = create(getDuration(), integerMode_, endValue_, prefix_, suffix_);
    copy->startKnown_ = startKnown_;
    copy->startValue_ = startValue_;
    return copy;
}

ActionText* ActionText::reverse() const { return clone(); }

void ActionText::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    if (startKnown_) return;
    auto* label = dynamic_cast<engine::Label*>(target);
    if (!label) return;
    // "@1250" counts on from 1250: the label usually still shows this action's own prefix.
    const std::string& shown = label->getString();
    const size_t skip = !prefix_.empty() && shown.compare(0, prefix_.size(), prefix_) == 0 ? prefix_.size() : 0;
    // A label is no data: whatever follows the number (a suffix) is not an error.
    startValue_ = numbertext::span(std::string_view(shown).substr(skip)).low;
}

std::string ActionText::format(double value, bool integerMode) {
    if (integerMode) return std::to_string(static_cast<long long>(std::trunc(value)));
    std::ostringstream out;
    out << value;  // the stream's default: six significant digits, no trailing zeros
    return out.str();
}

void ActionText::update(float t) {
    double value = startValue_ + (static_cast<double>(endValue_) - startValue_) * t;
    std::string text = prefix_ + format(value, integerMode_) + suffix_;
    // Text fits itself on every change; a plain label just shows the string.
    if (auto* fitted = dynamic_cast<Text*>(target_)) fitted->setString(text);
    else if (auto* label = dynamic_cast<engine::Label*>(target_)) label->setString(text);
}
