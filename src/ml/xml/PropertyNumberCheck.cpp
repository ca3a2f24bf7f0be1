#include "ml/xml/PropertyNumberCheck.h"

#include "ml/text/NumberText.h"
#include "ml/xml/Properties.h"

namespace xmlcheck {

std::string propertyNumberProblem(int id, const std::string& value) {
    using namespace xmlLoader;
    if (value.find("##") != std::string::npos) return "";
    switch (id) {
    case kX: case kY: case kRotation: case kTextWidth: case kDelayOnActivate: case kPercent:
        return numbertext::span(value).clean ? "" : "is not a number";
    case kZ: case kGlobalZOrder: case kTag: case kOpacity: case kFontSize: case kCols:
        return numbertext::integer(value).clean ? "" : "is not a whole number";
    default:
        return "";
    }
}

} // namespace xmlcheck
