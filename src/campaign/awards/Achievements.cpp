/*
 * Keeps the achievement table in memory. load reads the rows, drops those that cannot be counted
 * and indexes each kept row by its event. onEvent raises progress through that index, and flush
 * writes only the rows marked changed into the store. Progress is read from the store at load and
 * written back only at flush or when a row reaches its target, so many events cost one write.
 * check applies the same row rules as load to a parsed table, but reports rows instead of skipping
 * them.
 */
#include "campaign/awards/Achievements.h"

#include <algorithm>
#include <climits>

#include "engine/Log.h"
#include "ml/store/UserData.h"
#include "ml/xml/Loader.h"
#include "ml/xml/NumberAttributes.h"
#include "ml/xml/Values.h"

// A function-local static, built on the first call; check and the battle compare events against
// this list.
const std::vector<std::string>& Achievements::battleEvents() {
    static const std::vector<std::string> events = {"build_tower", "upgrade_tower", "upgrade_towermax",
                                                    "sell_tower",  "spend_gold",    "collect_gold",
                                                    "kill_enemies", "skip_enemies", "level_failed"};
    return events;
}

std::vector<Achievements::Problem> Achievements::check(const pugi::xml_document& table) {
    std::vector<Problem> problems;
    const auto& events = battleEvents();
    for (const pugi::xml_node& row : table.document_element().children()) {
        if (row.type() != pugi::node_element) continue;
        const std::string name = row.attribute("name").as_string();
        const std::string event = row.attribute("event").as_string();
        const std::string label = "achievement \"" + name + "\"";
        // The name test and the event test are independent, so one row can yield up to three
        // problems; an empty name is reported once, without the key test.
        if (name.empty()) problems.push_back({row.offset_debug(), "achievement without a name: nothing keeps its progress"});
        else if (!UserData::isValidKey(name))
            problems.push_back({row.offset_debug(), label + ": the name cannot be a store key"});
        if (event.empty()) problems.push_back({row.offset_debug(), label + " has no event: nothing advances it"});
        else if (std::find(events.begin(), events.end(), event) == events.end())
            problems.push_back({row.offset_debug(), label + ": no battle event \"" + event + "\" advances it"});
        // A missing or unreadable value reads as 0, so it is reported as below 1.
        if (row.attribute("value").as_int(0) < 1)
            problems.push_back({row.offset_debug(), label + ": target (value) below 1"});
    }
    return problems;
}

void Achievements::load(const std::string& path) {
    path_ = path;
    // Everything is cleared before reading, so a missing table leaves an empty table with no
    // events rather than the previous one.
    changed_ = false;
    table_.clear();
    byEvent_.clear();
    pugi::xml_document doc;
    if (!descriptionExists(path) || !xmlLoader::readDescription(path, doc)) {
        engine::log("achievements: no table [" + path + "]");
        return;
    }
    xmlnumbers::Source source(path);
    UserData& store = UserData::shared();
    for (const pugi::xml_node& row : doc.document_element().children()) {
        if (row.type() != pugi::node_element) continue;
        Achievement a;
        a.name = row.attribute("name").as_string();
        a.desc = row.attribute("desc").as_string();
        a.icon = row.attribute("icon").as_string();
        a.event = row.attribute("event").as_string();
        a.award = xmlnumbers::integer(row, "award", 0);
        a.value = xmlnumbers::integer(row, "value", 0);
        if (auto pos = row.attribute("pos")) a.pos = xmlvalues::toPoint(pos.as_string());
        // These are the same rules check reports. A skipped row never enters byEvent_, so its
        // event advances nothing.
        if (a.name.empty() || a.event.empty() || a.value < 1 || !UserData::isValidKey(a.name)) {
            engine::log("achievements: row skipped (a name, an event and a target of at least 1 are needed) [" +
                        xmlnumbers::place(row) + "]");
            continue;
        }
        a.progress = store.getInt(a.name, 0);
        // The index is taken before push_back, so it is the row's position in table_. It stays
        // valid because table_ only grows here and is cleared at the next load.
        byEvent_[a.event].push_back(table_.size());
        table_.push_back(std::move(a));
    }
}

void Achievements::onEvent(const std::string& event, int amount) {
    auto found = byEvent_.find(event);
    // Zero or negative amounts are ignored, so progress never goes down.
    if (found == byEvent_.end() || amount <= 0) return;
    for (size_t index : found->second) {
        Achievement& a = table_[index];
        // A row already at its target is left alone, so the listener hears each completion only
        // once, when progress crosses the target.
        if (a.progress >= a.value) continue;
        // The sum is taken in long long and capped at INT_MAX: progress 2147483600 plus 100 stays
        // 2147483647 instead of wrapping negative.
        a.progress = static_cast<int>(std::min<long long>(static_cast<long long>(a.progress) + amount, INT_MAX));
        a.changed = changed_ = true;
        if (a.progress >= a.value) {
            // A completion is flushed at once, before the listener runs, so it reaches the store
            // even if no level end follows.
            flush();
            if (listener_) listener_(a);
        }
    }
}

void Achievements::flush() {
    // changed_ is set by any advance in onEvent; without one, flush touches no row.
    if (!changed_) return;
    changed_ = false;
    UserData& store = UserData::shared();
    for (Achievement& a : table_)
        if (a.changed) {
            store.setInt(a.name, a.progress);
            a.changed = false;
        }
}

int Achievements::completedCount() const {
    return static_cast<int>(std::count_if(table_.begin(), table_.end(), [](const Achievement& a) { return a.isComplete(); }));
}
