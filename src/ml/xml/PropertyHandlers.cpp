/*
 * Turns a property number and its text value into changes on an engine node. Node kinds are found
 * with dynamic_cast inside applyProperty. Numbers the generic table does not handle here fall
 * through to applyWidgetProperty. Number values pass through propertyReal or propertyInteger,
 * which log unclean text against elementBeingFilled(). A value that does not start with a number
 * leaves the node as it was, but the property still counts as applied. The compound formats
 * posinterval, posradius and strech each have a helper that parses the text and computes the
 * position or scale before anything is set.
 */
#include "ml/xml/PropertyHandlers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Director.h"
#include "engine/TextureCache.h"
#include "ml/actions/ActionParser.h"
#include "ml/text/NumberText.h"
#include "ml/xml/ImageLookup.h"
#include "ml/xml/Loader.h"
#include "ml/xml/NumberAttributes.h"
#include "ml/xml/NodeExt.h"
#include "ml/xml/Properties.h"
#include "ml/xml/Values.h"

namespace xmlLoader {
namespace {
using xmlvalues::toBool;
using xmlvalues::toPoint;

// A range gives a random value only when its first number is the smaller.
float intervalPart(const std::string& part) {
    // "3..7" goes through numbertext::real for its value. "7..3" is also a range, but its low is
    // not smaller, so span.low (7) is used as is.
    const numbertext::Span span = numbertext::span(part);
    return span.range && span.low < span.high ? numbertext::real(part).value : span.low;
}
}

namespace {
std::string shownAs(float value) {
    char shown[32];
    // %g keeps log text short: 2.5 is shown as "2.5" and 1000000 as "1e+06".
    std::snprintf(shown, sizeof shown, "%g", value);
    return shown;
}
std::string shownAs(int value) { return std::to_string(value); }

// A clean reading is taken; an unclean one is logged, and taken only when the text starts with a number.
template <typename T>
bool takeReading(const numbertext::Reading<T>& r, const std::string& value, const char* what, T& out) {
    if (r.clean) {
        out = r.value;
        return true;
    }
    // "2O" starts with a number, so 2 is taken and logged. "six" does not, so `out` is left
    // untouched and the caller keeps the property's current value.
    const bool number = numbertext::startsWithNumber(value);
    xmlnumbers::reportUnclean(elementBeingFilled(), what, value,
                              number ? shownAs(r.value) : "nothing; the property keeps its value");
    if (number) out = r.value;
    return number;
}
}

bool propertyReal(const std::string& value, const char* what, float& out) {
    return takeReading(numbertext::real(value), value, what, out);
}

bool propertyInteger(const std::string& value, const char* what, int& out) {
    return takeReading(numbertext::integer(value), value, what, out);
}

bool propertyFontSize(const std::string& value, int& out) {
    int size = 0;
    if (!propertyInteger(value, "fontsize", size)) return false;
    // A value read with a log line is still clamped: "300" becomes 256 and "0" becomes 1. The
    // function returns false only when no number could be read at all.
    out = std::clamp(size, 1, kMaxFontSize);
    if (out != size)
        engine::log(xmlnumbers::place(elementBeingFilled()) + ": fontsize [" + value + "] is outside 1.." +
                    std::to_string(kMaxFontSize) + ", read as " + std::to_string(out));
    return true;
}

bool positionFromInterval(const std::string& text, engine::Vec2& out) {
    // The split is at the first 'x', so "10x20..40" gives x 10 and a y taken from the 20..40
    // range.
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    out = {intervalPart(text.substr(0, x)), intervalPart(text.substr(x + 1))};
    return true;
}

bool positionFromRadius(const std::string& text, engine::Vec2& out) {
    auto pairs = xmlvalues::toKeyValues(text);
    float radius = numbertext::real(xmlvalues::valueOf(pairs, "radius")).value;
    int pos = numbertext::integer(xmlvalues::valueOf(pairs, "circlepos")).value;
    int count = numbertext::integer(xmlvalues::valueOf(pairs, "circlecount")).value;
    // Rejecting count <= 0 also guards the division by count below.
    if (count <= 0 || pos < 0 || pos >= count) {
        engine::debugLog("posradius: circlepos " + std::to_string(pos) + " is not on a circle of " +
                         std::to_string(count) + " points; position unchanged");
        return false;
    }
    // Points are spread evenly, starting at angle 0. For example, circlecount 4 and circlepos 1
    // give a = pi/2, which is the point (0, radius).
    float a = static_cast<float>(pos) * 2 * std::numbers::pi_v<float> / static_cast<float>(count);
    engine::Vec2 p(std::cos(a) * radius, std::sin(a) * radius);
    // The scale is applied to the offset on the circle, before the centre "pos" is added, so it
    // stretches the circle into an ellipse.
    std::string scale = xmlvalues::valueOf(pairs, "scale");
    if (!scale.empty()) {
        engine::Vec2 s = toPoint(scale);
        p = {p.x * s.x, p.y * s.y};
    }
    out = p + toPoint(xmlvalues::valueOf(pairs, "pos"));
    return true;
}

void applyStretch(engine::Node* node, const std::string& text) {
    size_t lastBracket = text.rfind('[');
    // The mode colon is searched only before the last '[', so colons inside the limits do not
    // split the size from the mode.
    size_t colon = lastBracket == std::string::npos ? text.rfind(':') : text.rfind(':', lastBracket);
    if (colon == std::string::npos) return;
    std::string sizeText = text.substr(0, colon);
    std::string mode = text.substr(colon + 1, lastBracket == std::string::npos ? std::string::npos : lastBracket - colon - 1);
    std::string limits;
    if (lastBracket != std::string::npos) {
        size_t close = text.rfind(']');
        limits = text.substr(lastBracket + 1, close == std::string::npos || close < lastBracket ? std::string::npos : close - lastBracket - 1);
    }
    auto pairs = xmlvalues::toKeyValues(limits);
    auto limit = [&](const char* key) {  // -1: no limit
        for (auto& [k, v] : pairs) if (k == key) return numbertext::real(v).value;
        return -1.0f;
    };
    float maxX = limit("maxx"), maxY = limit("maxu"), minX = limit("minx"), minY = limit("miny");
    // A "max" or "min" key sets both axes and overrides the per-axis limits. Because -1 means "no
    // limit", a limit written as -1 is ignored.
    float both = limit("max");
    if (both != -1.0f) maxX = maxY = both;
    both = limit("min");
    if (both != -1.0f) minX = minY = both;

    engine::Size target = xmlvalues::toSize(sizeText);
    engine::Size content = node->getContentSize();
    // An empty node has no ratio to scale by; returning early avoids a division by zero.
    if (content.width == 0 || content.height == 0) return;
    float sx = target.width / content.width, sy = target.height / content.height;
    float scaleX = node->getScaleX(), scaleY = node->getScaleY();
    // Example: content 200x100 with target 100x100 gives sx 0.5 and sy 1. "min" then scales both
    // axes to 0.5, "max" scales both to 1, and "x" changes only scaleX. An unknown mode changes
    // nothing.
    if (mode == "min") scaleX = scaleY = std::min(sx, sy);
    else if (mode == "max") scaleX = scaleY = std::max(sx, sy);
    else if (mode == "x") scaleX = sx;
    else if (mode == "y") scaleY = sy;
    else if (mode == "xy") { scaleX = sx; scaleY = sy; }
    else return;
    // Upper limits are applied before lower ones. When a min is above a max, the min wins: min 2
    // with max 1 gives 2.
    if (maxX != -1.0f) scaleX = std::min(scaleX, maxX);
    if (minX != -1.0f) scaleX = std::max(scaleX, minX);
    if (maxY != -1.0f) scaleY = std::min(scaleY, maxY);
    if (minY != -1.0f) scaleY = std::max(scaleY, minY);
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);
}

bool applyProperty(engine::Node* node, int id, const std::string& value) {
    // The cast is made once here; it is null for non-sprites, and the image, blending and alias
    // cases branch on that.
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    switch (id) {
        case kType: return true;
        case kPos: node->setPosition(toPoint(value)); return true;
        // When the text gives no number, the position is left as it was, but true is still
        // returned, so the property counts as handled.
        case kX: if (float v; propertyReal(value, "x", v)) node->setPositionX(v); return true;
        case kY: if (float v; propertyReal(value, "y", v)) node->setPositionY(v); return true;
        case kPosInterval: {
            engine::Vec2 p;
            if (positionFromInterval(value, p)) node->setPosition(p);
            return true;
        }
        case kPosRadius: {
            engine::Vec2 p;
            if (positionFromRadius(value, p)) node->setPosition(p);
            return true;
        }
        case kScale: { auto s = toPoint(value); node->setScale(s.x, s.y); return true; }
        case kRotation: if (float v; propertyReal(value, "rotation", v)) node->setRotation(v); return true;
        case kStrech: applyStretch(node, value); return true;
        case kSize: node->setContentSize(xmlvalues::toSize(value)); return true;
        case kVisible: node->setVisible(toBool(value)); return true;
        case kZ: if (int v; propertyInteger(value, "z", v)) node->setLocalZOrder(v); return true;
        case kGlobalZOrder:
            if (int v; propertyInteger(value, "globalzorder", v)) node->setGlobalZOrder(static_cast<float>(v));
            return true;
        case kCenter: node->setAnchorPoint(toPoint(value)); return true;
        case kTag: if (int v; propertyInteger(value, "tag", v)) node->setTag(v); return true;
        case kCascadeColor: node->setCascadeColorEnabled(toBool(value)); return true;
        case kCascadeOpacity: node->setCascadeOpacityEnabled(toBool(value)); return true;
        case kName: node->setName(value); return true;
        case kOpacity:
            // Out-of-range integers are clamped before the narrowing cast: 300 becomes 255 and -5
            // becomes 0.
            if (int v; propertyInteger(value, "opacity", v)) node->setOpacity(static_cast<uint8_t>(std::clamp(v, 0, 255)));
            return true;
        case kColor: node->setColor(xmlvalues::toColor(value)); return true;
        case kAnimation:
        case kAction:
            if (auto action = load_action(value)) node->runAction(action.get());
            return true;
        case kImage:
            if (sprite) {
                // A frame found by imageFrame is preferred. Otherwise the value is loaded as a
                // texture file and the sprite shows all of it. If neither works, the sprite is
                // left unchanged but true is still returned.
                if (engine::SpriteFrame* frame = imageFrame(value)) sprite->setSpriteFrame(frame);
                else if (engine::Texture* texture = engine::Director::getInstance()->getTextureCache()->addImage(value)) {
                    sprite->setTexture(texture);
                    engine::Size s = texture->getContentSize();
                    sprite->setTextureRect(engine::Rect(0, 0, s.width, s.height));
                }
                return true;
            }
            return applyWidgetImage(node, value);
        case kBlending:
            if (sprite) { sprite->setBlendMode(xmlvalues::toBlend(value)); return true; }
            return false;
        case kAlias:
            // Texture sampling is smooth throughout; the aliased look is not offered.
            return sprite != nullptr;
        case kEnabled:
            if (auto* item = dynamic_cast<engine::MenuItem*>(node)) { item->setEnabled(toBool(value)); return true; }
            if (auto* menu = dynamic_cast<engine::Menu*>(node)) { menu->setEnabled(toBool(value)); return true; }
            // Menu items are checked before menus; other node kinds fall through to the widget
            // handler.
            return applyWidgetProperty(node, id, value);
        case kCallback:
            if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
                MenuCallback callback = resolveCallback(value);
                // A name that resolves to nothing installs an empty callback, which replaces any
                // callback the item already had.
                item->setCallback(callback ? engine::MenuItem::Callback(callback) : engine::MenuItem::Callback());
                return true;
            }
            return false;
        case kNodeEnabled:
            // Only the exact text "yes" enables the node; any other value disables it.
            if (auto* ext = dynamic_cast<NodeExt*>(node)) { ext->setNodeEnabled(value == "yes"); return true; }
            return false;
        default:
            return applyWidgetProperty(node, id, value);
    }
}

} // namespace xmlLoader
