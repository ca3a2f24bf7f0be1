/*
 * Registers two file-kind checkers with the description checker. Each recognises its table by the
 * file's label, parses the text and turns the table's own check problems into checker problems
 * with a line number. A checker returns false when the label is not its table or the text does not
 * parse.
 */
#include "campaign/awards/AwardsCheck.h"

#include <pugixml.hpp>

#include <string>

#include "campaign/awards/Achievements.h"
#include "campaign/awards/ChestTable.h"
#include "ml/xml/DescriptionCheck.h"

namespace awards {
namespace {

// A label matches when it equals the path, or when it ends with the path followed by ")", as in
// "mod (ini/achievements.xml)"; in that case it must be more than three characters longer than the
// path.
bool names(const std::string& label, const std::string& path) {
    return label == path || (label.size() > path.size() + 3 && label.back() == ')' &&
                             label.compare(label.size() - path.size() - 1, path.size(), path) == 0);
}

template <class Problems>
void report(const std::string& label, const std::string& text, const Problems& problems, std::vector<xmlcheck::Problem>& out) {
    // The table checks give byte offsets into the text, and lineOf turns each one into a line of
    // that same text.
    for (const auto& problem : problems) out.push_back({label, xmlcheck::lineOf(text, problem.offset), problem.message});
}

bool checkChests(const std::string& label, const std::string& text, std::vector<xmlcheck::Problem>& out) {
    if (!names(label, ChestTable::kPath)) return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return false;
    report(label, text, ChestTable::check(doc), out);
    return true;
}

bool checkAchievements(const std::string& label, const std::string& text, std::vector<xmlcheck::Problem>& out) {
    if (!names(label, Achievements::kTable)) return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return false;
    report(label, text, Achievements::check(doc), out);
    return true;
}

} // namespace

void registerAwardsChecks() {
    // The static flag makes repeated calls register each checker only once.
    static bool registered = false;
    if (registered) return;
    registered = true;
    xmlcheck::addFileKindChecker({"chest table", checkChests});
    xmlcheck::addFileKindChecker({"achievement table", checkAchievements});
}

} // namespace awards
