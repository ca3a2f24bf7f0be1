#pragma once
// The quest service: reads the tree "ini/quests/tree.xml" (each quest with
// its prerequisites and the campaign progress it waits for), keeps the quests
// not yet rewarded, works out which are active and tells its listeners (the
// map's quest icons) whenever it does.
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "campaign/quests/Quest.h"
#include "engine/IntrusivePtr.h"
#include "engine/Singlton.h"
#include "ml/resources/ListenerList.h"

class QuestManager : public engine::Singlton<QuestManager> {
public:
    static constexpr const char* kTree = "ini/quests/tree.xml";
    using Listener = ListenerList<>::Listener;

    // One entry of the tree.
    struct Entry {
        std::string name;
        std::vector<std::string> after;
        int level = 0;
        ptrdiff_t offset = 0;  // in the tree's text, for reports
    };
    // The tree's entries in document order.
    static std::vector<Entry> readTree(const pugi::xml_document& tree);
    // Names of quests that wait on each other in a circle (each circle once, in order).
    static std::vector<std::vector<std::string>> prerequisiteCycles(const std::vector<Entry>& entries);

    // Reads the tree (or the one at `path`), then refresh().
    void load(const std::string& path = kTree);
    // Works out the active quests again and tells the listeners.
    void refresh();
    // Completed quests first, then by name.
    std::vector<Quest*> activeQuests();
    // Forgets everything and loads again (the reset of all progress).
    void reset();

    // A kept (not yet rewarded) quest, or null.
    Quest* quest(const std::string& name) const;
    size_t keptCount() const { return kept_.size(); }

    void addListener(int id, Listener listener) { listeners_.add(id, std::move(listener)); }
    void removeListener(int id) { listeners_.remove(id); }

private:
    friend class engine::Singlton<QuestManager>;
    QuestManager() = default;
    void onCreated() { load(); }

    std::string path_ = kTree;
    std::map<std::string, engine::IntrusivePtr<Quest>> kept_;
    std::map<std::string, std::vector<std::string>> after_;
    std::map<std::string, int> minLevel_;
    std::map<std::string, engine::IntrusivePtr<Quest>> active_;
    ListenerList<> listeners_;
};
