/*
 * Registers two content checks with the XML checker: one for the quest tree file and one for each
 * quest file. Each returns false when the file is not its kind or does not parse. Otherwise it
 * appends problems, with line numbers found from the node's byte offset. The tree check looks for
 * missing names, missing quest files and prerequisite cycles. The quest check looks for missing
 * icon and description paths and for task and award types the game would skip.
 */
#include "campaign/quests/QuestCheck.h"

#include <pugixml.hpp>

#include <string>

#include "campaign/quests/Quest.h"
#include "campaign/quests/QuestManager.h"
#include "ml/xml/DescriptionCheck.h"
#include "ml/xml/Factory.h"
#include "ml/xml/Loader.h"

namespace quests {
namespace {

// Packed copies reach the checker as "dat/x.dat (ini/quests/tree.xml)".
bool names(const std::string& label, const std::string& path) {
    // A label matches if it is the path itself, or if its last characters are the path followed by
    // ')'. For example, "dat/x.dat (ini/quests/tree.xml)" matches because the path ends one
    // character before the end.
    return label == path || (label.size() > path.size() + 3 && label.back() == ')' &&
                             label.compare(label.size() - path.size() - 1, path.size(), path) == 0);
}

bool checkTree(const std::string& label, const std::string& text, std::vector<xmlcheck::Problem>& out) {
    if (!names(label, QuestManager::kTree)) return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return false;  // the XML check reports it
    const std::vector<QuestManager::Entry> entries = QuestManager::readTree(doc);
    for (const QuestManager::Entry& entry : entries) {
        const int line = xmlcheck::lineOf(text, entry.offset);
        if (entry.name.empty()) out.push_back({label, line, "quest without a name"});
        else if (!descriptionExists(Quest::filePath(entry.name)))
            out.push_back({label, line, "quest file not found [" + Quest::filePath(entry.name) + "]"});
    }
    for (const auto& cycle : QuestManager::prerequisiteCycles(entries)) {
        std::string chain;
        // For example, a cycle a, b gives "a after b after a".
        for (const std::string& name : cycle) chain += name + " after ";
        // Uses the line of the last tree entry with the cycle's first name, or the start of the
        // text when none matches.
        ptrdiff_t offset = 0;
        for (const auto& entry : entries)
            if (entry.name == cycle.front()) offset = entry.offset;
        out.push_back({label, xmlcheck::lineOf(text, offset),
                       "prerequisites wait on each other (" + chain + cycle.front() + "): those quests never open"});
    }
    return true;
}

bool checkQuestFile(const std::string& label, const std::string& text, std::vector<xmlcheck::Problem>& out) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return false;
    const pugi::xml_node root = doc.document_element();
    // Both are needed: a root named "quest" and a label inside ini/quests/.
    if (std::string(root.name()) != "quest" || label.find("ini/quests/") == std::string::npos) return false;
    const int rootLine = xmlcheck::lineOf(text, root.offset_debug());
    for (const char* attribute : {"iconpath", "descpath"}) {
        const std::string path = root.attribute(attribute).as_string();
        // An empty path is reported as missing; a non-empty one must name an existing description.
        if (path.empty()) out.push_back({label, rootLine, std::string("no ") + attribute + ": the quest cannot be shown"});
        else if (!descriptionExists(path)) out.push_back({label, rootLine, std::string(attribute) + " not found [" + path + "]"});
    }
    Factory& factory = Factory::shared();
    for (const char* kind : {"task", "award"}) {
        for (const pugi::xml_node& element : root.children(kind)) {
            const std::string type = element.attribute("type").as_string();
            // This is the same test Quest applies when loading: the type is registered and the
            // built object is of the element's kind. A task type given as an award therefore
            // counts as unknown.
            const bool known = factory.isRegistered(type) && (std::string(kind) == "task"
                                                                 ? dynamic_cast<QuestTask*>(factory.build(type).get()) != nullptr
                                                                 : dynamic_cast<QuestAward*>(factory.build(type).get()) != nullptr);
            if (!known)
                out.push_back({label, xmlcheck::lineOf(text, element.offset_debug()),
                               std::string(kind) + " type \"" + type + "\" is unknown: the game skips it"});
        }
    }
    return true;
}

} // namespace

void registerQuestChecks() {
    // Registration happens once; later calls return at once.
    static bool registered = false;
    if (registered) return;
    registered = true;
    xmlcheck::addFileKindChecker({"quest tree", checkTree});
    xmlcheck::addFileKindChecker({"quest file", checkQuestFile});
}

} // namespace quests
