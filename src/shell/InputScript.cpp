/*
 * Turns a text script into timed input and checks for end-to-end runs. parseInputScript splits the
 * text into ScriptLine records and stops at the first bad line; InputScript reads a file through
 * it and then, each frame, runs the lines whose time has come. Input lines push synthetic SDL
 * events, converted from design coordinates to window pixels, and end that frame's batch so the
 * events are handled before the next line runs. Checks look at nodes under the running scene, the
 * score counter or the battlefield, and a failed check logs, sets exit code 1, ends the director
 * and drops the remaining lines.
 */
#include "shell/InputScript.h"

#include <SDL.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "battle/economy/ScoreCounter.h"
#include "battle/units/BattleSeams.h"
#include "battle/units/Unit.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/RenderDevice.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "ml/widgets/SmartScene.h"
#include "ml/xml/NodePath.h"

namespace shell {
namespace {

// Parses the whole word as a finite double. from_chars takes no leading '+', so it is stepped
// over: "+1" gives 1, while "1x", a lone "+", "inf" and "nan" are refused.
bool toNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    auto [ptr, ec] = std::from_chars(begin, text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}

// Needs exactly count numbers after position from and nothing more, so "click 10 20 30" fails for
// having one word too many.
bool toFloats(const std::vector<std::string>& words, size_t from, size_t count, float* out) {
    if (words.size() != from + count) return false;
    for (size_t i = 0; i < count; ++i) {
        double value = 0;
        if (!toNumber(words[from + i], value)) return false;
        out[i] = static_cast<float>(value);
    }
    return true;
}

// The rest of the line after `count` words, as written.
std::string restAfter(const std::string& line, size_t count) {
    // Walks past count words, each a run of non-blanks after blanks; a line with too few words
    // gives an empty result.
    size_t pos = 0;
    for (size_t i = 0; i < count; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) return "";
    }
    // Inner spacing stays as written and trailing blanks and carriage returns are cut, so "expect
    // text P  Hello  world " with count 3 yields "Hello  world".
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) return "";
    std::string rest = line.substr(pos);
    rest.erase(rest.find_last_not_of(" \t\r") + 1);
    return rest;
}

// Fills out from the verb at words[at] and its arguments, starting from a copy of line so its
// number and time survive. The result is empty on success, otherwise the message to report. Each
// kind reuses the key, text, value, x0 to y1 and currency fields in its own way, as the branches
// below show.
std::string readLine(const ScriptLine& line, const std::vector<std::string>& words, size_t at,
                     const std::string& raw, ScriptLine& out) {
    out = line;
    const std::string& verb = words[at];
    float v[4];
    if (verb == "click") {
        if (!toFloats(words, at + 1, 2, v)) return "click needs x and y";
        out.kind = ScriptLine::Kind::Click;
        out.x0 = v[0], out.y0 = v[1];
    } else if (verb == "drag") {
        if (!toFloats(words, at + 1, 4, v)) return "drag needs x0 y0 x1 y1";
        out.kind = ScriptLine::Kind::Drag;
        out.x0 = v[0], out.y0 = v[1], out.x1 = v[2], out.y1 = v[3];
    } else if (verb == "wheel") {
        if (!toFloats(words, at + 1, 1, v)) return "wheel needs an amount such as +1 or -1";
        out.kind = ScriptLine::Kind::Wheel;
        out.x0 = v[0];
    } else if (verb == "key") {
        if (words.size() != at + 2) return "key needs one key name";
        const SDL_Keycode key = SDL_GetKeyFromName(words[at + 1].c_str());
        if (key == SDLK_UNKNOWN) return "unknown key '" + words[at + 1] + "'";
        out.kind = ScriptLine::Kind::Key;
        out.key = key;
        out.text = words[at + 1];
    } else if (verb == "screenshot") {
        if (words.size() != at + 2) return "screenshot needs one file name";
        out.kind = ScriptLine::Kind::Screenshot;
        out.text = words[at + 1];
    } else if (verb == "quit") {
        if (words.size() != at + 1) return "quit takes nothing after it";
        out.kind = ScriptLine::Kind::Quit;
    } else if (verb == "expect") {
        // A bare "expect" gets an empty word here and falls through to the final message.
        const std::string what = words.size() > at + 1 ? words[at + 1] : "";
        if (what == "visible") {
            if (words.size() != at + 3) return "expect visible needs one node path";
            out.kind = ScriptLine::Kind::ExpectVisible;
            out.text = words[at + 2];
        } else if (what == "text") {
            // At least one word of text is needed; the text is cut from the raw line so its own
            // spacing survives.
            if (words.size() < at + 4) return "expect text needs a node path and a text";
            out.kind = ScriptLine::Kind::ExpectText;
            out.text = words[at + 2];
            out.value = restAfter(raw, at + 3);
        } else if (what == "currency") {
            double currency = 0, value = 0;
            // The currency must be a whole number from 0 up to below ScoreCounter::kCount, and the
            // amount a whole number.
            if (words.size() != at + 4 || !toNumber(words[at + 2], currency) || !toNumber(words[at + 3], value) ||
                currency != std::floor(currency) || currency < 0 || currency >= ScoreCounter::kCount ||
                value != std::floor(value))
                return "expect currency needs a currency 0 to 6 and a whole number";
            out.kind = ScriptLine::Kind::ExpectCurrency;
            out.currency = static_cast<int>(currency);
            // The amount is kept as written minus a leading '+', because run compares it as text
            // with std::to_string of the counter.
            out.value = words[at + 3][0] == '+' ? words[at + 3].substr(1) : words[at + 3];
        } else if (what == "unit") {
            double value = 0;
            if (words.size() != at + 5 || !toNumber(words[at + 4], value))
                return "expect unit needs a unit name, damage, radius, crit or critvalue, and a number";
            const std::string& field = words[at + 3];
            if (field != "damage" && field != "radius" && field != "crit" && field != "critvalue")
                return "expect unit checks damage, radius, crit or critvalue, not '" + field + "'";
            out.kind = ScriptLine::Kind::ExpectUnit;
            out.text = words[at + 2];
            // The field is coded into key as damage 0, radius 1, crit 2 and critvalue 3, and run
            // reads the same codes. The number is kept as written for messages and as x0 for the
            // comparison.
            out.key = field == "damage" ? 0 : field == "radius" ? 1 : field == "crit" ? 2 : 3;
            out.value = words[at + 4];
            out.x0 = static_cast<float>(value);
        } else if (what == "still" || what == "moved") {
            if (words.size() != at + 3) return "expect " + what + " needs one node path";
            out.kind = what == "still" ? ScriptLine::Kind::ExpectStill : ScriptLine::Kind::ExpectMoved;
            out.text = words[at + 2];
        } else {
            return "expect visible, text, currency, unit, still or moved";
        }
    } else {
        return "unknown command '" + verb + "'";
    }
    return "";
}

// A node counts as shown only when it and every ancestor up to the root are visible.
bool isShown(engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// Paths start at a SmartScene's main layer when it has one, else at the running scene itself.
engine::Node* pathStart() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (auto* smart = dynamic_cast<SmartScene*>(scene); smart && smart->getMainLayer()) return smart->getMainLayer();
    return scene;
}

} // namespace

// number counts every line, blank or comment, so errors name the file's own line. A line without
// "at" keeps the last time; times may repeat but never decrease, so "at 2 click 1 1" followed by
// "at 1 quit" stops with an error.
ParsedScript parseInputScript(const std::string& text) {
    ParsedScript result;
    std::istringstream in(text);
    std::string raw;
    double time = 0;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::istringstream words(raw);
        std::vector<std::string> list;
        for (std::string word; words >> word;) list.push_back(word);
        // Blank lines and lines whose first word starts with '#' are skipped.
        if (list.empty() || list[0][0] == '#') continue;
        size_t at = 0;
        if (list[0] == "at") {
            double when = 0;
            // "at" needs a non-negative time and at least one word after it; the command then
            // starts at word 2.
            if (list.size() < 3 || !toNumber(list[1], when) || when < 0) {
                result.error = "'at' needs a time in seconds and a command";
            } else if (when < time) {
                result.error = "times must not go backwards";
            }
            if (!result.error.empty()) {
                result.errorLine = number;
                return result;
            }
            time = when;
            at = 2;
        }
        ScriptLine base;
        base.number = number;
        base.time = time;
        ScriptLine line;
        std::string problem = readLine(base, list, at, raw, line);
        if (!problem.empty()) {
            result.error = problem;
            result.errorLine = number;
            return result;
        }
        result.lines.push_back(line);
    }
    return result;
}

InputScript::InputScript(const std::string& path) : path_(path) {
    std::ifstream file(path, std::ios::binary);
    // On any error lines_ stays empty, so isDone is true at once and onFrame runs nothing.
    if (!file) {
        error_ = "cannot read the input script " + path;
        return;
    }
    std::stringstream text;
    text << file.rdbuf();
    ParsedScript parsed = parseInputScript(text.str());
    if (!parsed.error.empty()) {
        // Messages read path:line: problem, with the line counted from 1.
        error_ = path + ":" + std::to_string(parsed.errorLine) + ": " + parsed.error;
        return;
    }
    lines_ = std::move(parsed.lines);
}

void InputScript::onFrame(double elapsed) {
    // Input goes out with this frame; what follows it waits for the next one, so a check sees the result.
    while (next_ < lines_.size() && lines_[next_].time <= elapsed + 1e-9) {
        // next_ moves on before run, so a line runs once. run returns false after pushed input, a
        // quit or a failed check, which ends this frame's batch; passed checks and screenshots
        // return true and the next due line follows at once.
        const ScriptLine& line = lines_[next_++];
        if (!run(line)) return;
    }
    // Only a headless run ends by itself when the script is used up; a windowed run stays open
    // after the last line.
    if (isDone() && engine::Application::getInstance() && engine::Application::getInstance()->isHeadless())
        engine::Director::getInstance()->end();
}

// Refuses points outside the design resolution, then maps through the view's design-to-pixels
// transform and rounds; with a 1280 by 720 design, x 1300 is refused.
bool InputScript::toPixels(float x, float y, int& px, int& py) const {
    engine::View* view = engine::Director::getInstance()->getView();
    if (!view) return false;
    const engine::Size design = view->getDesignResolutionSize();
    if (x < 0 || y < 0 || x > design.width || y > design.height) return false;
    const engine::Vec2 pixel = view->getDesignToPixels().apply(engine::Vec2(x, y));
    px = static_cast<int>(std::lround(pixel.x));
    py = static_cast<int>(std::lround(pixel.y));
    return true;
}

namespace {
// The window's SDL id for the events, or 0 when there is no view or window.
Uint32 windowId() {
    engine::View* view = engine::Director::getInstance()->getView();
    return view && view->getWindow() ? SDL_GetWindowID(view->getWindow()) : 0;
}
}

// Drops the event without a word for a point outside the design area; run checks its points first
// and logs instead.
void InputScript::pushMouse(bool down, float x, float y) {
    int px = 0, py = 0;
    if (!toPixels(x, y, px, py)) return;
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = px;
    event.button.y = py;
    SDL_PushEvent(&event);
}

void InputScript::pushMotion(float x, float y, bool held) {
    int px = 0, py = 0;
    if (!toPixels(x, y, px, py)) return;
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId();
    // The left-button mask marks motion during a drag as held.
    event.motion.state = held ? SDL_BUTTON_LMASK : 0;
    event.motion.x = px;
    event.motion.y = py;
    SDL_PushEvent(&event);
}

bool InputScript::run(const ScriptLine& line) {
    using Kind = ScriptLine::Kind;
    engine::Director* director = engine::Director::getInstance();
    int px = 0, py = 0;
    switch (line.kind) {
        case Kind::Click:
            // An off-window click is logged and skipped, and the script goes on within this frame.
            if (!toPixels(line.x0, line.y0, px, py)) {
                engine::log("input script line " + std::to_string(line.number) + ": click outside the window ignored");
                return true;
            }
            // Moves the pointer onto the point before pressing and releasing there.
            pushMotion(line.x0, line.y0, false);
            pushMouse(true, line.x0, line.y0);
            pushMouse(false, line.x0, line.y0);
            return false;
        case Kind::Drag: {
            if (!toPixels(line.x0, line.y0, px, py) || !toPixels(line.x1, line.y1, px, py)) {
                engine::log("input script line " + std::to_string(line.number) + ": drag outside the window ignored");
                return true;
            }
            pushMotion(line.x0, line.y0, false);
            pushMouse(true, line.x0, line.y0);
            // Eight held moves from start to end, the last landing on the end point: from x 100 to
            // 400 they run 137.5, 175, and so on up to 400.
            constexpr int kSteps = 8;
            for (int i = 1; i <= kSteps; ++i) {
                const float t = static_cast<float>(i) / kSteps;
                pushMotion(line.x0 + (line.x1 - line.x0) * t, line.y0 + (line.y1 - line.y0) * t, true);
            }
            pushMouse(false, line.x1, line.y1);
            return false;
        }
        // Key down and key up go out together from one reused event, the scan code derived from
        // the key code.
        case Kind::Key: {
            SDL_Event event{};
            event.type = SDL_KEYDOWN;
            event.key.windowID = windowId();
            event.key.state = SDL_PRESSED;
            event.key.keysym.sym = line.key;
            event.key.keysym.scancode = SDL_GetScancodeFromKey(line.key);
            SDL_PushEvent(&event);
            event.type = SDL_KEYUP;
            event.key.state = SDL_RELEASED;
            SDL_PushEvent(&event);
            return false;
        }
        case Kind::Wheel: {
            SDL_Event event{};
            event.type = SDL_MOUSEWHEEL;
            event.wheel.windowID = windowId();
            // The whole-step amount truncates toward zero while preciseY keeps the fraction, so
            // 0.5 pushes y 0 and preciseY 0.5.
            event.wheel.y = static_cast<Sint32>(line.x0);
            event.wheel.preciseY = line.x0;
            event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            SDL_PushEvent(&event);
            return false;
        }
        case Kind::Screenshot: {
            engine::View* view = director->getView();
            // Draws the scene before saving so the picture shows the current state; written or
            // not, the script carries on in the same frame.
            director->drawScene(false);
            if (view && view->getDevice().saveScreenshot(line.text)) engine::infoLog("screenshot written to " + line.text);
            else engine::errorLog("input script line " + std::to_string(line.number) + ": screenshot not written");
            return true;
        }
        case Kind::ExpectVisible: {
            engine::Node* node = getNodeByPath(pathStart(), line.text);
            if (!node) fail(line, "no node at " + line.text);
            else if (!isShown(node)) fail(line, line.text + " is hidden");
            return node && isShown(node);
        }
        case Kind::ExpectText: {
            engine::Node* node = getNodeByPath(pathStart(), line.text);
            auto* label = dynamic_cast<engine::Label*>(node);
            if (!label) {
                fail(line, node ? line.text + " is no text" : "no node at " + line.text);
                return false;
            }
            // The label's text must match the expected text exactly, spacing included.
            if (label->getString() != line.value) {
                fail(line, "expected '" + line.value + "', saw '" + label->getString() + "'");
                return false;
            }
            return true;
        }
        case Kind::ExpectCurrency: {
            // Compared as text with the counter's amount, so the expected amount must be written
            // the way std::to_string prints it.
            const std::string seen = std::to_string(ScoreCounter::shared().amount(line.currency));
            if (seen != line.value) {
                fail(line, "expected currency " + std::to_string(line.currency) + " = " + line.value + ", saw " + seen);
                return false;
            }
            return true;
        }
        case Kind::ExpectUnit: {
            battle::BattleField* field = battle::battleField();
            Unit* unit = field ? field->findUnitByName(line.text) : nullptr;
            if (!unit) {
                fail(line, "no unit named " + line.text + " on the board");
                return false;
            }
            const EffectRecord& e = unit->effects();
            // Damage, crit and critvalue come from the unit's effect record; radius comes from the
            // unit itself.
            const float seen = line.key == 0 ? e.damage : line.key == 1 ? unit->radius() : line.key == 2 ? e.crit : e.critvalue;
            // Numbers as a player reads them: equal to a thousandth.
            if (std::abs(seen - line.x0) > 0.001f * std::max(1.0f, std::abs(line.x0))) {
                fail(line, "expected " + line.value + ", saw " + std::to_string(seen));
                return false;
            }
            return true;
        }
        case Kind::ExpectStill:
        case Kind::ExpectMoved: {
            engine::Node* node = getNodeByPath(pathStart(), line.text);
            if (!node) {
                fail(line, "no node at " + line.text);
                return false;
            }
            // The node's origin in world space is compared. places_ is updated on every still or
            // moved check, pass or fail, so each check compares with the one just before it for
            // that path.
            const engine::Vec2 at = node->convertToWorldSpace(engine::Vec2());
            const auto found = places_.find(line.text);
            const bool known = found != places_.end();
            const std::pair<float, float> before = known ? found->second : std::pair<float, float>();
            places_[line.text] = {at.x, at.y};
            const bool moving = line.kind == Kind::ExpectMoved;
            // With no earlier place, "still" only records the point and passes, while "moved"
            // fails.
            if (!known) {
                if (moving) fail(line, "no earlier place of " + line.text + " to compare with");
                return !moving;
            }
            // Half a point: a node standing still does not drift by rounding.
            const float shift = std::hypot(at.x - before.first, at.y - before.second);
            // A shift of 0.5 or more counts as moved: a step of 0.3 across is still, 0.6 across is
            // moved.
            if (moving == (shift >= 0.5f)) return true;
            std::ostringstream where;
            if (moving) where << line.text << " stood still at " << at.x << "x" << at.y;
            else where << line.text << " moved by " << shift << " points";
            fail(line, where.str());
            return false;
        }
        case Kind::Quit:
            // Ends the director and returns false, so nothing more runs this frame.
            director->end();
            return false;
    }
    return true;
}

// Reports a failed check: logs path:line: message, sets exit code 1 when an application exists,
// ends the director and moves next_ past the last line, so isDone turns true and nothing further
// runs.
void InputScript::fail(const ScriptLine& line, const std::string& what) {
    engine::errorLog(path_ + ":" + std::to_string(line.number) + ": " + what);
    if (auto* app = engine::Application::getInstance()) app->setExitCode(1);
    engine::Director::getInstance()->end();
    next_ = lines_.size();
}

} // namespace shell
