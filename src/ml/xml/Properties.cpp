/*
 * Maps property names from descriptions to their numbers in one name table that is shared for the
 * whole process. The built-in names are loaded on first use, and registerProperty can add more
 * names at any time. propertyId reads the same table, so a name becomes known as soon as it is
 * registered.
 */
#include "ml/xml/Properties.h"

#include <unordered_map>

namespace xmlLoader {
namespace {
std::unordered_map<std::string, int>& table() {
    // A function-local static, so the table is filled on the first call to table() and not in
    // static initialisation order. Lookups are case-sensitive: "imageN" and "nodeEnabled" must
    // match exactly.
    static std::unordered_map<std::string, int> names = {
        {"type", kType}, {"pos", kPos}, {"x", kX}, {"y", kY}, {"posinterval", kPosInterval},
        {"posradius", kPosRadius}, {"scale", kScale}, {"rotation", kRotation}, {"strech", kStrech},
        {"size", kSize}, {"visible", kVisible}, {"z", kZ}, {"globalzorder", kGlobalZOrder}, {"center", kCenter},
        {"tag", kTag}, {"cascadecolor", kCascadeColor}, {"cascadeopacity", kCascadeOpacity}, {"name", kName},
        {"image", kImage}, {"blending", kBlending}, {"alias", kAlias}, {"opacity", kOpacity}, {"color", kColor},
        {"animation", kAnimation}, {"action", kAction}, {"imageN", kImageN}, {"imageS", kImageS},
        {"imageD", kImageD}, {"enabled", kEnabled}, {"text", kText}, {"font", kFont}, {"fontttf", kFontTTF},
        {"fontsize", kFontSize}, {"textwidth", kTextWidth}, {"textalign", kTextAlign}, {"callback", kCallback},
        {"scale_effect", kScaleEffect}, {"sound", kSound}, {"path", kPath}, {"template", kTemplate},
        {"cols", kCols}, {"alignstartpos", kAlignStartPos}, {"gridsize", kGridSize},
        {"scissorrect", kScissorRect}, {"scissorenabled", kScissorEnabled}, {"scrollenabled", kScrollEnabled},
        {"allowscrollbyx", kAllowScrollByX}, {"allowscrollbyy", kAllowScrollByY},
        {"delayonactivate", kDelayOnActivate}, {"folder", kFolder}, {"duration", kDuration},
        {"hotlocalisation", kHotLocalisation}, {"midpoint", kMidpoint}, {"percent", kPercent},
        {"barrate", kBarRate}, {"progresstype", kProgressType}, {"resource", kResource},
        {"nodeEnabled", kNodeEnabled},
    };
    return names;
}
}

int propertyId(const std::string& name) {
    auto it = table().find(name);
    // A miss returns kUnknownProperty (0), which no built-in name uses.
    return it == table().end() ? kUnknownProperty : it->second;
}

// operator[] either inserts the name or overwrites its number, so re-registering "text" with 200
// makes propertyId("text") return 200 afterwards.
void registerProperty(const std::string& name, int id) { table()[name] = id; }

} // namespace xmlLoader
