/*
 * Turns action texts into engine actions. load_action strips whitespace, expands macros, strips
 * again and calls parse. parse splits the text into a name and its top-level arguments, looks the
 * name up in a table of builders and checks the minimum argument count. Builders read numbers, or
 * parse nested actions through Arguments, each one level deeper so that runaway nesting is
 * refused. Failures are debug-logged and give an empty result, and invalid items drop out of
 * Sequence and Spawn lists.
 */
#include "ml/actions/ActionParser.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/ActionsEase.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "ml/actions/ActionEnable.h"
#include "ml/actions/AnimationSpec.h"
#include "ml/resources/ImageManager.h"
#include "ml/text/NumberText.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/Values.h"

namespace xmlLoader {
namespace {

using engine::Action;
using engine::ActionInterval;
using engine::FiniteTimeAction;
using engine::IntrusivePtr;
using engine::Vec2;

// Descriptions nest a handful of levels; anything deeper is garbage that would only eat the stack.
constexpr int kMaxNesting = 64;

// Drops spaces, tabs and line breaks everywhere, including inside names, so "Fade In[1]" becomes
// "FadeIn[1]".
std::string withoutWhitespace(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') out.push_back(c);
    return out;
}

// "Name[a,b[c,d],e]tail" -> name "Name", arguments "a", "b[c,d]", "e"; the tail is ignored.
struct ActionText {
    std::string name;
    std::vector<std::string> arguments;
};

// Example: "Sequence[FadeIn[0.2],DelayTime[1]]" gives the name "Sequence" and the arguments
// "FadeIn[0.2]" and "DelayTime[1]".
ActionText splitActionText(const std::string& text) {
    ActionText parts;
    const size_t open = text.find('[');
    // Without a bracket the name stays empty, and no table row matches an empty name.
    if (open == std::string::npos) return parts;
    parts.name = text.substr(0, open);
    // depth counts the brackets opened inside the arguments, so only commas at depth 0 split.
    int depth = 0;
    size_t start = open + 1;
    size_t i = start;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '[') {
            ++depth;
        } else if (c == ']') {
            // The first unmatched ']' ends the argument list; if none comes, the last argument
            // runs to the end of the text.
            if (depth == 0) break;
            --depth;
        } else if (c == ',' && depth == 0) {
            parts.arguments.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // An empty bracket is no argument at all; a comma before the end still makes an (empty) last one.
    if (i > start || !parts.arguments.empty()) parts.arguments.push_back(text.substr(start, i - start));
    // Traced: "Show[]" stops at once with i equal to start and gives no arguments, while "A[1,]"
    // gives "1" and an empty second argument.
    return parts;
}

// Conversions keep out-of-range values (and NaN) away from undefined casts.
int toInteger(float value) {
    // NaN and infinities become 0.
    if (!std::isfinite(value)) return 0;
    // The ±2e9 bound lies inside a 32-bit int's range, so the cast is defined; 3e9 becomes
    // 2000000000, and 2.7 truncates to 2.
    return static_cast<int>(std::clamp(value, -2.0e9f, 2.0e9f));
}

// Colour channels: 300 becomes 255 and -5 becomes 0.
uint8_t toChannel(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }
// Tint deltas stay within ±255, so -400 becomes -255.
int16_t toDelta(int value) { return static_cast<int16_t>(std::clamp(value, -255, 255)); }

// RepeatForever never ends, so it cannot take a slot in a sequence, a repeat or an easing.
bool isFinite(Action* action) { return action && !dynamic_cast<engine::RepeatForever*>(action); }

// An atlas frame of that name, else the whole picture of that image file.
engine::SpriteFrame* frameNamed(const std::string& name) {
    // When both carry the name, the atlas frame wins over the file.
    if (engine::SpriteFrame* frame = ImageManager::shared().spriteFrame(name)) return frame;
    return engine::SpriteFrame::create(name);
}

// Declared ahead because Arguments parses nested actions and the table's builders reach it through
// Arguments.
IntrusivePtr<Action> parse(const std::string& text, int depth);

// The arguments of one action, read by position.
class Arguments {
public:
    // Holds only references to what parse passes in, which is fine because each Arguments lives
    // for a single builder call.
    Arguments(const std::string& name, const std::string& text, const std::vector<std::string>& items, int depth)
        : name_(name), text_(text), items_(items), depth_(depth) {}

    // The numbers from `first` on, drawn left to right so a seed replays the same way.
    template <size_t N>
    std::array<float, N> numbers(size_t first = 0) const {
        std::array<float, N> values{};
        // parse has already checked the row's minimum count, so the indexes each builder reads are
        // in range.
        for (size_t i = 0; i < N; ++i) values[i] = numbertext::real(items_[first + i]).value;
        return values;
    }
    float number(size_t i) const { return numbers<1>(i)[0]; }
    int integer(size_t i) const { return toInteger(number(i)); }

    FiniteTimeAction* finiteAction(size_t i) const {
        // Goes one level deeper, so a chain nested past kMaxNesting is refused at its innermost
        // level.
        IntrusivePtr<Action> action = parse(items_[i], depth_ + 1);
        if (!action) return nullptr;
        auto* finite = dynamic_cast<FiniteTimeAction*>(action.get());
        // Rejects both a failed cast and a RepeatForever.
        if (!isFinite(finite)) {
            refuse("cannot wrap an endless action");
            return nullptr;
        }
        return finite;  // autoreleased, alive until the frame ends
    }
    // For wrappers that need a duration: the easings and RepeatForever.
    ActionInterval* intervalAction(size_t i) const {
        FiniteTimeAction* action = finiteAction(i);
        if (!action) return nullptr;
        auto* interval = dynamic_cast<ActionInterval*>(action);
        // The null from the failed cast is still returned, so callers treat it like a parse
        // failure.
        if (!interval) refuse("needs an action with a duration");
        return interval;
    }
    // For Sequence and Spawn, every argument is an action and invalid ones drop out, so
    // Sequence[FadeIn[1],Bogus[],DelayTime[2]] keeps two.
    std::vector<FiniteTimeAction*> finiteActions() const {
        std::vector<FiniteTimeAction*> kept;
        for (const std::string& item : items_) {
            IntrusivePtr<Action> action = parse(item, depth_ + 1);
            if (auto* finite = dynamic_cast<FiniteTimeAction*>(action.get()); isFinite(finite)) kept.push_back(finite);
            else if (action) engine::debugLog("action [" + name_ + "] skips an endless action. action string: " + text_);
        }
        return kept;
    }
    // Everything after the first argument, commas included (an unbracketed animation spec).
    std::string rest() const {
        // Rejoins what splitActionText cut at commas: for
        // Animate[0.5,folder:a/,indexes:f.png,1:3], this gives "folder:a/,indexes:f.png,1:3".
        std::string joined;
        for (size_t i = 1; i < items_.size(); ++i) joined += (i > 1 ? "," : "") + items_[i];
        return joined;
    }
    const std::string& text() const { return text_; }

private:
    void refuse(const std::string& why) const {
        engine::debugLog("action [" + name_ + "] " + why + ". action string: " + text_);
    }

    const std::string& name_;
    const std::string& text_;
    const std::vector<std::string>& items_;
    int depth_;
};

// The frame names come from the spec after the duration, and any frame that cannot be found aborts
// the whole animation.
engine::Animate* buildAnimate(const Arguments& a) {
    const float duration = a.number(0);
    std::optional<std::vector<std::string>> names = animationFrameNames(a.rest());
    // An empty optional means the spec asked for more frames than the limit allows.
    if (!names) {
        engine::debugLog("too many animation frames. action string: " + a.text());
        return nullptr;
    }
    std::vector<engine::SpriteFrame*> frames;
    frames.reserve(names->size());
    for (const std::string& name : *names) {
        engine::SpriteFrame* frame = frameNamed(name);
        if (!frame) {
            engine::log("cannot create animation. Path [" + name + "].");
            return nullptr;
        }
        frames.push_back(frame);
    }
    // Without frames the delay is the whole duration: an empty animation that still lasts D.
    const float delay = frames.empty() ? duration : duration / static_cast<float>(frames.size());
    // The duration is shared evenly: 0.5 seconds over 2 frames gives a delay of 0.25 per frame.
    return engine::Animate::create(engine::Animation::create(frames, delay));
}

// arguments is the minimum count that parse checks before build runs; extra arguments are ignored,
// so MoveTo[1,2,3,4] reads only the first three.
struct Row {
    size_t arguments;
    std::function<FiniteTimeAction*(const Arguments&)> build;
};

const std::unordered_map<std::string, Row>& table() {
    using namespace engine;
    // Built once, on the first call; lookup is by exact, case-sensitive name.
    static const std::unordered_map<std::string, Row> rows = {
        {"Sequence", {0, [](const Arguments& a) { return Sequence::create(a.finiteActions()); }}},
        {"Spawn", {0, [](const Arguments& a) { return Spawn::create(a.finiteActions()); }}},
        {"DelayTime", {1, [](const Arguments& a) { return DelayTime::create(a.number(0)); }}},
        {"ScaleTo", {3, [](const Arguments& a) { auto v = a.numbers<3>(); return ScaleTo::create(v[0], v[1], v[2]); }}},
        {"ScaleBy", {3, [](const Arguments& a) { auto v = a.numbers<3>(); return ScaleBy::create(v[0], v[1], v[2]); }}},
        {"SkewTo", {3, [](const Arguments& a) { auto v = a.numbers<3>(); return SkewTo::create(v[0], v[1], v[2]); }}},
        {"SkewBy", {3, [](const Arguments& a) { auto v = a.numbers<3>(); return SkewBy::create(v[0], v[1], v[2]); }}},
        {"MoveTo", {3, [](const Arguments& a) { auto v = a.numbers<3>(); return MoveTo::create(v[0], Vec2(v[1], v[2])); }}},
        {"MoveBy", {3, [](const Arguments& a) { auto v = a.numbers<3>(); return MoveBy::create(v[0], Vec2(v[1], v[2])); }}},
        {"RotateTo", {2, [](const Arguments& a) { auto v = a.numbers<2>(); return RotateTo::create(v[0], v[1]); }}},
        {"RotateBy", {2, [](const Arguments& a) { auto v = a.numbers<2>(); return RotateBy::create(v[0], v[1]); }}},
        {"JumpTo", {5, [](const Arguments& a) {
             auto v = a.numbers<5>();
             // The jump count goes through toInteger, so 2.9 jumps become 2.
             return JumpTo::create(v[0], Vec2(v[1], v[2]), v[3], toInteger(v[4]));
         }}},
        {"JumpBy", {5, [](const Arguments& a) {
             auto v = a.numbers<5>();
             return JumpBy::create(v[0], Vec2(v[1], v[2]), v[3], toInteger(v[4]));
         }}},
        {"Blink", {2, [](const Arguments& a) { auto v = a.numbers<2>(); return Blink::create(v[0], toInteger(v[1])); }}},
        {"FadeTo", {2, [](const Arguments& a) {
             auto v = a.numbers<2>();
             // Opacity is kept in 0..255, so a target of 300 fades to 255.
             return FadeTo::create(v[0], toChannel(toInteger(v[1])));
         }}},
        {"FadeIn", {1, [](const Arguments& a) { return FadeIn::create(a.number(0)); }}},
        {"FadeOut", {1, [](const Arguments& a) { return FadeOut::create(a.number(0)); }}},
        {"TintTo", {4, [](const Arguments& a) {
             auto v = a.numbers<4>();
             return TintTo::create(v[0], toChannel(toInteger(v[1])), toChannel(toInteger(v[2])),
                                   toChannel(toInteger(v[3])));
         }}},
        {"TintBy", {4, [](const Arguments& a) {
             auto v = a.numbers<4>();
             return TintBy::create(v[0], toDelta(toInteger(v[1])), toDelta(toInteger(v[2])), toDelta(toInteger(v[3])));
         }}},
        {"RepeatForever", {1, [](const Arguments& a) -> FiniteTimeAction* {
             // Only an action with a duration is accepted here; instant or endless inner actions
             // are refused and logged by intervalAction.
             return RepeatForever::create(a.intervalAction(0));
         }}},
        {"Repeat", {2, [](const Arguments& a) -> FiniteTimeAction* {
             FiniteTimeAction* inner = a.finiteAction(0);
             // finiteAction or the nested parse has already logged the failure.
             if (!inner) return nullptr;
             // Negative counts become 0, so Repeat[X,-3] is created with a count of 0.
             return Repeat::create(inner, static_cast<unsigned>(std::max(a.integer(1), 0)));
         }}},
        {"EaseIn", {2, [](const Arguments& a) -> FiniteTimeAction* {
             ActionInterval* inner = a.intervalAction(0);
             // The second argument is the easing rate, and it is read only when the inner action
             // is valid.
             return inner ? EaseIn::create(inner, a.number(1)) : nullptr;
         }}},
        {"EaseOut", {2, [](const Arguments& a) -> FiniteTimeAction* {
             ActionInterval* inner = a.intervalAction(0);
             return inner ? EaseOut::create(inner, a.number(1)) : nullptr;
         }}},
        {"EaseInOut", {2, [](const Arguments& a) -> FiniteTimeAction* {
             ActionInterval* inner = a.intervalAction(0);
             return inner ? EaseInOut::create(inner, a.number(1)) : nullptr;
         }}},
        {"BounceIn", {1, [](const Arguments& a) { return EaseBounceIn::create(a.intervalAction(0)); }}},
        {"BounceOut", {1, [](const Arguments& a) { return EaseBounceOut::create(a.intervalAction(0)); }}},
        {"BounceInOut", {1, [](const Arguments& a) { return EaseBounceInOut::create(a.intervalAction(0)); }}},
        {"BackIn", {1, [](const Arguments& a) { return EaseBackIn::create(a.intervalAction(0)); }}},
        {"BackOut", {1, [](const Arguments& a) { return EaseBackOut::create(a.intervalAction(0)); }}},
        {"BackInOut", {1, [](const Arguments& a) { return EaseBackInOut::create(a.intervalAction(0)); }}},
        {"SineIn", {1, [](const Arguments& a) { return EaseSineIn::create(a.intervalAction(0)); }}},
        {"SineOut", {1, [](const Arguments& a) { return EaseSineOut::create(a.intervalAction(0)); }}},
        {"SineInOut", {1, [](const Arguments& a) { return EaseSineInOut::create(a.intervalAction(0)); }}},
        {"Animate", {2, [](const Arguments& a) { return buildAnimate(a); }}},
        {"RemoveSelf", {0, [](const Arguments&) { return RemoveSelf::create(true); }}},
        {"Show", {0, [](const Arguments&) { return Show::create(); }}},
        {"Hide", {0, [](const Arguments&) { return Hide::create(); }}},
        {"Enable", {0, [](const Arguments&) { return ActionEnable::create(); }}},
        {"Disable", {0, [](const Arguments&) { return ActionDisable::create(); }}},
    };
    return rows;
}

IntrusivePtr<Action> parse(const std::string& text, int depth) {
    // Depth 0 is the outermost action, so up to 65 levels are accepted.
    if (depth > kMaxNesting) {
        engine::debugLog("actions nested too deep. action string: " + text);
        return nullptr;
    }
    ActionText parts = splitActionText(text);
    auto row = table().find(parts.name);
    if (row == table().end()) {
        // Covers both unknown names and texts with no bracket, whose name is empty.
        engine::debugLog("undefinited action type [" + parts.name + "]");
        engine::debugLog("action string: " + text);
        return nullptr;
    }
    // Checked before building, which lets the builders index their arguments without further
    // checks.
    if (parts.arguments.size() < row->second.arguments) {
        engine::debugLog("too few arguments for action [" + parts.name + "]. action string: " + text);
        return nullptr;
    }
    return row->second.build(Arguments(parts.name, text, parts.arguments, depth));
}

} // namespace

// The outermost action starts at depth 0; an empty result means some stage already logged the
// reason.
IntrusivePtr<engine::Action> load_action(const std::string& text) {
    // Macro values may bring their own spaces; they go too.
    return parse(withoutWhitespace(macros::parse(withoutWhitespace(text))), 0);
}

IntrusivePtr<engine::Action> load_action_file(const std::string& path) {
    pugi::xml_document doc;
    if (!readDescription(path, doc)) return nullptr;
    // pugixml gives an empty string for a missing element or attribute, so both reach the empty
    // check below.
    std::string text = doc.document_element().attribute("value").value();
    // An empty value gives nothing without a log line, unlike a text that fails to parse.
    if (text.empty()) return nullptr;
    return load_action(text);
}

} // namespace xmlLoader
