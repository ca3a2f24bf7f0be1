#pragma once
// Achievements: the table "ini/achievements.xml", each advanced by one of the
// battle's events ("kill_enemies", "build_tower", ...) up to its target. The
// progress of each is kept in the store under its name; a listener hears when
// one reaches its target.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/Geometry.h"
#include "engine/Singlton.h"

class Achievements : public engine::Singlton<Achievements> {
public:
    static constexpr const char* kTable = "ini/achievements.xml";
    // What the battle reports.
    static const std::vector<std::string>& battleEvents();

    struct Achievement {
        std::string name, desc, icon, event;
        int award = 0;
        int value = 0;
        engine::Vec2 pos;
        int progress = 0;
        bool changed = false;  // since the last flush
        bool isComplete() const { return progress >= value; }
    };
    using CompletionListener = std::function<void(const Achievement&)>;

    // A fault of a table row, at a byte offset of the table's text.
    struct Problem {
        ptrdiff_t offset = 0;
        std::string message;
    };
    // Rows the game cannot count (no name, no event, an event nothing reports, a target below 1).
    static std::vector<Problem> check(const pugi::xml_document& table);

    // Reads the table (or the one at `path`) and every achievement's progress.
    void load(const std::string& path = kTable);
    // Adds `amount` to every unfinished achievement of that event and tells
    // the listener of those it finishes. The counts reach the store (not
    // saved) at flush(): a kill costs no store write.
    void onEvent(const std::string& event, int amount);
    // Writes the counts changed since the last flush into the store (the level
    // end and the map's entry do, before the store is saved).
    void flush();
    // Empty clears it.
    void setCompletionListener(CompletionListener listener) { listener_ = std::move(listener); }
    // Reads the table again from the (emptied) store.
    void reset() { load(path_); }

    const std::vector<Achievement>& all() const { return table_; }
    int completedCount() const;

private:
    friend class engine::Singlton<Achievements>;
    Achievements() = default;
    void onCreated() { load(); }

    std::string path_ = kTable;
    std::vector<Achievement> table_;
    // Per event, the rows it advances.
    std::map<std::string, std::vector<size_t>> byEvent_;
    CompletionListener listener_;
    bool changed_ = false;
};
