/*
 * Hooks the gear table's own checks into the description checker. Each labelled file is matched
 * against the gear table path, parsed, and run through GearsBase::check, and every problem is
 * reported at the line its byte offset falls on.
 */
#include "campaign/gear/GearTableCheck.h"

#include <pugixml.hpp>

#include <string>

#include "campaign/gear/GearsBase.h"
#include "ml/xml/DescriptionCheck.h"

namespace gear {
namespace {

// Packed copies reach the checker as "dat/x.dat (ini/gearparams.xml)".
bool isGearTable(const std::string& label) {
    const std::string name = GearsBase::kPath;
    // The packed form must end in the path followed by ")": the compare starts one character
    // before the end of the label.
    return label == name || (label.size() > name.size() + 3 && label.compare(label.size() - name.size() - 1, name.size(), name) == 0 &&
                             label.back() == ')');
}

bool checkGearTable(const std::string& label, const std::string& text, std::vector<xmlcheck::Problem>& out) {
    if (!isGearTable(label)) return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return false;  // the XML check reports it
    for (const GearsBase::Problem& problem : GearsBase::check(doc))
        out.push_back({label, xmlcheck::lineOf(text, problem.offset), problem.message});
    return true;
}

} // namespace

void registerGearTableCheck() {
    static bool registered = false;
    // The static flag makes a second call add no second checker.
    if (registered) return;
    registered = true;
    xmlcheck::addFileKindChecker({"gear table", checkGearTable});
}

} // namespace gear
