/*
 * Loads the quest tree into name-keyed maps: the kept quests, their prerequisites and their lowest
 * passed level. Quests whose award is already stored as received are skipped, and any circle of
 * prerequisites found by a depth-first search is logged. refresh first drops quests rewarded since
 * then. It then activates each kept quest whose level is reached and none of whose prerequisites
 * is still kept, and fires the listeners. activeQuests orders that set for display, and reset
 * reloads from the last path given.
 */
#include "campaign/quests/QuestManager.h"

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

#include "engine/Log.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"
#include "ml/xml/Loader.h"
#include "ml/xml/NumberAttributes.h"

namespace {
// Splits on commas, trims spaces and tabs and drops blank pieces. For example, " a, ,b " gives
// {"a", "b"}.
std::vector<std::string> splitNames(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, ',')) {
        const size_t first = piece.find_first_not_of(" \t");
        if (first != std::string::npos) out.push_back(piece.substr(first, piece.find_last_not_of(" \t") - first + 1));
    }
    return out;
}
}

std::vector<QuestManager::Entry> QuestManager::readTree(const pugi::xml_document& tree) {
    std::vector<Entry> entries;
    // Only element children of the root become entries, so comments and text are skipped. A
    // missing name yields an empty name, which load later skips.
    for (const pugi::xml_node& element : tree.document_element().children()) {
        if (element.type() != pugi::node_element) continue;
        Entry entry;
        entry.name = element.attribute("name").as_string();
        entry.after = splitNames(element.attribute("after").as_string());
        // The level is read bounded to 0..1000000, with 0 when the attribute is absent.
        entry.level = xmlnumbers::bounded(element, "level", 0, 0, 1000000);
        entry.offset = element.offset_debug();
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Runs a depth-first search over "after" links. State 0 means unseen, 1 means on the current path,
// 2 means finished. Meeting a name in state 1 closes a circle from that name to the current one.
// Example: a after b, b after a. Visiting a gives path [a]; its next is b, so b is visited and the
// path is [a, b]. b's next is a, which is in state 1, so the cycle [a, b] is recorded. Names not
// in the tree are skipped.
std::vector<std::vector<std::string>> QuestManager::prerequisiteCycles(const std::vector<Entry>& entries) {
    std::map<std::string, std::vector<std::string>> after;
    for (const Entry& entry : entries) after[entry.name] = entry.after;
    std::vector<std::vector<std::string>> cycles;
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& name) {
        state[name] = 1;
        path.push_back(name);
        for (const std::string& next : after[name]) {
            if (!after.count(next)) continue;
            if (state[next] == 1) {
                auto from = std::find(path.begin(), path.end(), next);
                cycles.emplace_back(from, path.end());
            } else if (state[next] == 0) {
                visit(next);
            }
        }
        path.pop_back();
        state[name] = 2;
    };
    // Entries are started in document order, so each circle is reported beginning at the first of
    // its names the search reaches.
    for (const Entry& entry : entries)
        if (state[entry.name] == 0) visit(entry.name);
    return cycles;
}

void QuestManager::load(const std::string& path) {
    // All state is cleared before reading, so an unreadable tree leaves no quests, and the refresh
    // below still tells the listeners.
    path_ = path;
    kept_.clear();
    after_.clear();
    minLevel_.clear();
    active_.clear();
    pugi::xml_document tree;
    if (!descriptionExists(path) || !xmlLoader::readDescription(path, tree)) {
        engine::log("quests: no quest tree [" + path + "]");
    } else {
        xmlnumbers::Source source(path);
        const std::vector<Entry> entries = readTree(tree);
        for (const auto& cycle : prerequisiteCycles(entries)) {
            std::string names;
            // The names are joined as "a after b" and the log closes with the first name again,
            // giving "[a after b after a]".
            for (const std::string& name : cycle) names += (names.empty() ? "" : " after ") + name;
            engine::log("quests: prerequisites wait on each other in " + path + " [" + names + " after " + cycle.front() +
                        "]; those quests never open");
        }
        UserData& store = UserData::shared();
        for (const Entry& entry : entries) {
            // Unnamed entries and repeated names are skipped, so the first entry of a name wins.
            if (entry.name.empty() || kept_.count(entry.name)) continue;
            // An already rewarded quest is never created, so its name is absent from kept_, and
            // refresh treats it as a met prerequisite. A prerequisite that is not in the tree at
            // all is likewise never waited on.
            if (store.getBool(progress::questAwardReceived(entry.name))) continue;
            kept_[entry.name] = Quest::create(entry.name);
            after_[entry.name] = entry.after;
            minLevel_[entry.name] = entry.level;
        }
    }
    refresh();
}

void QuestManager::refresh() {
    active_.clear();
    // Erasing goes through the iterator that erase returns, so the loop stays valid while quests
    // rewarded since the last refresh are dropped.
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (it->second->isAwardReceived()) it = kept_.erase(it);
        else ++it;
    }
    const int passed = UserData::shared().levelPassed();
    for (auto& [name, quest] : kept_) {
        // A quest with level 5 stays inactive until levelPassed is at least 5; with the default
        // level 0 it is never held back here.
        if (passed < minLevel_[name]) continue;
        const auto& after = after_[name];
        // A prerequisite still kept is not yet rewarded (rewarded ones were dropped above).
        const bool waiting = std::any_of(after.begin(), after.end(), [this](const std::string& other) { return kept_.count(other) != 0; });
        if (waiting) continue;
        quest->activate();
        active_[name] = quest;
    }
    listeners_.fire();
}

std::vector<Quest*> QuestManager::activeQuests() {
    std::vector<Quest*> done, open;
    // The quests are split by completion. active_ is a std::map, so each group keeps name order
    // before the two groups are joined.
    for (auto& [name, quest] : active_) (quest->isComplete() ? done : open).push_back(quest.get());
    done.insert(done.end(), open.begin(), open.end());
    return done;
}

// reset reuses the path from the last load, not necessarily kTree.
void QuestManager::reset() { load(path_); }

Quest* QuestManager::quest(const std::string& name) const {
    auto found = kept_.find(name);
    return found == kept_.end() ? nullptr : found->second.get();
}
