/*
 * Predicts, for the description checker, whether the loader would have to read a number property's
 * text as something other than what is written. Each property that takes a number is matched to
 * the reading its handler uses.
 */
#include "ml/xml/PropertyNumberCheck.h"

#include "ml/text/NumberText.h"
#include "ml/xml/Properties.h"

namespace xmlcheck {

std::string propertyNumberProblem(int id, const std::string& value) {
    using namespace xmlLoader;
    // A "##" anywhere in the value means a macro fills it at load time, so the text is not
    // checked.
    if (value.find("##") != std::string::npos) return "";
    switch (id) {
    case kX: case kY: case kRotation: case kTextWidth: case kDelayOnActivate: case kPercent:
        return numbertext::span(value).clean ? "" : "is not a number";
    case kFontSize: {
        const numbertext::Reading<int> r = numbertext::integer(value);
        if (!r.clean) return "is not a whole number";
        // This mirrors propertyFontSize, so "300" is reported here even though the loader would
        // clamp it to 256.
        if (r.value < 1 || r.value > kMaxFontSize) return "is outside 1.." + std::to_string(kMaxFontSize);
        return "";
    }
    case kZ: case kGlobalZOrder: case kTag: case kOpacity: case kCols:
        return numbertext::integer(value).clean ? "" : "is not a whole number";
    default:
        return "";
    }
}

} // namespace xmlcheck
