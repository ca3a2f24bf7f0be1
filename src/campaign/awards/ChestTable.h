#pragma once
// The chest table "ini/chest.xml": the awards a battle chest may hold, each
// with its weight (`probability`) and its award type ("award", "awardgear").
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "campaign/quests/QuestAward.h"
#include "engine/IntrusivePtr.h"

class ChestTable {
public:
    static constexpr const char* kPath = "ini/chest.xml";

    struct Problem {
        ptrdiff_t offset = 0;
        std::string message;
    };
    // What keeps the table from giving an award: no entry, no weight above 0,
    // a weight below 0 or that does not read, an award type the game lacks.
    static std::vector<Problem> check(const pugi::xml_document& table);

    // Reads the table; false (logged once) when it can give nothing.
    bool load(const std::string& path = kPath);
    bool canDraw() const { return total_ > 0; }
    size_t size() const { return weights_.size(); }

    // The chosen entry: an index drawn uniformly is kept when its share of the
    // weights beats a second draw. `random` gives 0..32767. -1 when the table is empty.
    int drawIndex(const std::function<int()>& random) const;
    // The award of a drawn entry, built and loaded from its element; null when none.
    engine::IntrusivePtr<QuestAward> drawAward(const std::function<int()>& random) const;
    engine::IntrusivePtr<QuestAward> buildAward(int index) const;

private:
    pugi::xml_document doc_;
    std::vector<pugi::xml_node> entries_;
    std::vector<float> weights_;
    float total_ = 0;
    std::string path_;
};
