#pragma once
// Reads XML property lists (the format of texture atlas and particle
// descriptions) into a small value tree.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class PlistValue {
public:
    enum class Type { None, String, Number, Boolean, Dict, Array };
    using Dict = std::map<std::string, PlistValue>;
    using Array = std::vector<PlistValue>;

    PlistValue() = default;
    static PlistValue string(std::string s) { PlistValue v; v.type_ = Type::String; v.text_ = std::move(s); return v; }
    static PlistValue number(double n) { PlistValue v; v.type_ = Type::Number; v.number_ = n; return v; }
    static PlistValue boolean(bool b) { PlistValue v; v.type_ = Type::Boolean; v.number_ = b ? 1 : 0; return v; }
    static PlistValue dict(Dict d) { PlistValue v; v.type_ = Type::Dict; v.dict_ = std::make_shared<Dict>(std::move(d)); return v; }
    static PlistValue array(Array a) { PlistValue v; v.type_ = Type::Array; v.array_ = std::make_shared<Array>(std::move(a)); return v; }

    Type type() const { return type_; }
    bool isNone() const { return type_ == Type::None; }
    // Conversions are lenient: a string holding a number reads as that number.
    std::string asString() const;
    double asNumber(double fallback = 0) const;
    bool asBool(bool fallback = false) const;
    const Dict& asDict() const;
    const Array& asArray() const;
    // A member of a dict, or a None value.
    const PlistValue& operator[](const std::string& key) const;

private:
    Type type_ = Type::None;
    std::string text_;
    double number_ = 0;
    std::shared_ptr<Dict> dict_;
    std::shared_ptr<Array> array_;
};

// The root value of a property list text; nullopt with `error` set when it is malformed.
std::optional<PlistValue> parsePropertyList(const std::string& xml, std::string* error = nullptr);

// "{x,y}" and "{{x,y},{w,h}}" texts of atlas files.
Vec2 parsePlistPoint(const std::string& text);
Size parsePlistSize(const std::string& text);
Rect parsePlistRect(const std::string& text);

} // namespace engine
