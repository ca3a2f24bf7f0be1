/*
 * Parses XML property list text with pugixml into a PlistValue tree, recursing by element name,
 * and reads values back with lenient conversions. Missing members and non-container values answer
 * with shared empty objects, so lookups can be chained without checks. Point, size and rect texts
 * are read by pulling the numbers out in order, ignoring the braces.
 */
#include "engine/PropertyList.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <string_view>

namespace engine {
namespace {
// Static so the reference operator[] returns for a missing key stays valid.
const PlistValue& noneValue() { static PlistValue none; return none; }

PlistValue readValue(const pugi::xml_node& node) {
    std::string_view name = node.name();
    if (name == "string" || name == "data" || name == "date") return PlistValue::string(node.child_value());
    // Integers and reals both become doubles; text strtod cannot read gives 0.
    if (name == "integer" || name == "real") return PlistValue::number(std::strtod(node.child_value(), nullptr));
    if (name == "true") return PlistValue::boolean(true);
    if (name == "false") return PlistValue::boolean(false);
    if (name == "array") {
        PlistValue::Array items;
        // Only element children count; whitespace and comments are skipped.
        for (auto child : node.children()) if (child.type() == pugi::node_element) items.push_back(readValue(child));
        return PlistValue::array(std::move(items));
    }
    if (name == "dict") {
        PlistValue::Dict members;
        std::string key;
        // Members pair a key element with the next element; a value with no key before it is
        // dropped, a second key replaces an unused first, and a repeated key keeps the later
        // value.
        bool haveKey = false;
        for (auto child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string_view(child.name()) == "key") {
                key = child.child_value();
                haveKey = true;
            } else if (haveKey) {
                members[key] = readValue(child);
                haveKey = false;
            }
        }
        return PlistValue::dict(std::move(members));
    }
    // Unknown element names give a None value.
    return PlistValue();
}

// The numbers of a text such as "{{1,2},{3,4}}", in order.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        // A number may start with a digit, sign or dot; when strtof reads nothing, as for a lone
        // "-", one character is skipped. "{{1,2},{3,4}}" gives 1, 2, 3, 4.
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            if (end == p) { ++p; continue; }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}
}

std::string PlistValue::asString() const {
    if (type_ == Type::String) return text_;
    if (type_ == Type::Number) {
        // to_string writes six decimals: 2 becomes "2.000000".
        std::string s = std::to_string(number_);
        return s;
    }
    if (type_ == Type::Boolean) return number_ != 0 ? "true" : "false";
    return "";
}

double PlistValue::asNumber(double fallback) const {
    if (type_ == Type::Number || type_ == Type::Boolean) return number_;
    if (type_ == Type::String) {
        char* end = nullptr;
        double v = std::strtod(text_.c_str(), &end);
        // Text with a leading number reads as it ("12abc" gives 12); otherwise the fallback.
        return end == text_.c_str() ? fallback : v;
    }
    return fallback;
}

bool PlistValue::asBool(bool fallback) const {
    if (type_ == Type::Boolean || type_ == Type::Number) return number_ != 0;
    // Any other string reads as false, not as the fallback.
    if (type_ == Type::String) return text_ == "true" || text_ == "1" || text_ == "YES" || text_ == "yes";
    return fallback;
}

const PlistValue::Dict& PlistValue::asDict() const {
    static const Dict empty;
    return dict_ ? *dict_ : empty;
}

const PlistValue::Array& PlistValue::asArray() const {
    static const Array empty;
    return array_ ? *array_ : empty;
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    if (!dict_) return noneValue();
    auto it = dict_->find(key);
    return it == dict_->end() ? noneValue() : it->second;
}

std::optional<PlistValue> parsePropertyList(const std::string& xml, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
    if (!result) {
        if (error) *error = result.description();
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("plist");
    // Without a plist wrapper the document's own first child is taken as the root.
    pugi::xml_node first = root ? root.first_child() : doc.first_child();
    while (first && first.type() != pugi::node_element) first = first.next_sibling();
    if (!first) {
        if (error) *error = "no value in property list";
        return std::nullopt;
    }
    return readValue(first);
}

Vec2 parsePlistPoint(const std::string& text) {
    auto n = numbersIn(text);
    return n.size() >= 2 ? Vec2(n[0], n[1]) : Vec2();
}

Size parsePlistSize(const std::string& text) {
    auto n = numbersIn(text);
    return n.size() >= 2 ? Size(n[0], n[1]) : Size();
}

Rect parsePlistRect(const std::string& text) {
    auto n = numbersIn(text);
    // The first four numbers are x, y, width, height, as "{{x,y},{w,h}}" lists them.
    return n.size() >= 4 ? Rect(n[0], n[1], n[2], n[3]) : Rect();
}

} // namespace engine
