/*
 * Reads the gear table into per-level float arrays and answers lookups, prices and random draws
 * from them. load resets every field and reads the numbers. It then runs check on the same
 * document, only to log its problems with line numbers and to decide whether random draws are
 * allowed; the description checker also uses check on its own. Lookups give 0 for an unknown table
 * or a level outside 1..maxlevel, and 1 for an unknown base kind. randomGear refuses when load
 * found a blocking problem or a ceiling below 1.
 */
#include "campaign/gear/GearsBase.h"

#include <algorithm>
#include <cmath>

#include "battle/common/BattleRandom.h"
#include "campaign/gear/GearItem.h"
#include "engine/Log.h"
#include "ml/text/NumberText.h"
#include "ml/xml/Loader.h"
#include "ml/xml/NumberAttributes.h"

namespace {

// Above this a table would ask for more levels than any screen can show.
constexpr unsigned kLevelLimit = 100;

const char* const kPlainTables[] = {"timeupgrade", "timeextract", "timeattach", "costupgrade", "costcell"};
const char* const kStatistics[] = {"damage", "rate", "radius", "crit", "critvalue"};

// Every level table of the file: (path, element).
std::vector<std::pair<std::string, pugi::xml_node>> levelTables(const pugi::xml_node& root) {
    // Five plain tables plus five per group, fifteen in all. A table the root lacks still appears,
    // with an empty node.
    std::vector<std::pair<std::string, pugi::xml_node>> out;
    for (const char* name : kPlainTables) out.emplace_back(name, root.child(name));
    for (const char* group : {"powers", "probabilities"})
        for (const char* kind : kStatistics)
            out.emplace_back(std::string(group) + "/" + kind, root.child(group).child(kind));
    return out;
}

} // namespace

std::vector<GearsBase::Problem> GearsBase::check(const pugi::xml_document& document) {
    std::vector<Problem> out;
    const pugi::xml_node root = document.document_element();
    if (!root) {
        out.push_back({0, "no gear table", true});
        return out;
    }
    // Reports an attribute that does not read as a whole or decimal number, naming the element,
    // the attribute and the quoted value. draw says whether the fault blocks random awards.
    auto number = [&](const pugi::xml_node& at, const pugi::xml_attribute& attribute, bool whole, bool draw) {
        const bool clean = whole ? numbertext::whole(attribute.value()).clean : numbertext::decimal(attribute.value()).clean;
        if (!clean)
            out.push_back({at.offset_debug(),
                           std::string(at.name()) + " " + attribute.name() + " " + numbertext::quoted(attribute.value()) +
                               (whole ? " is not a whole number" : " is not a number"),
                           draw});
    };
    for (const char* name : {"maxlevel", "inventorycapacity", "inventoryexpand"})
        if (pugi::xml_attribute a = root.attribute(name)) number(root, a, true, std::string(name) == "maxlevel");
    const unsigned maxLevel = numbertext::whole(root.attribute("maxlevel").value()).value;
    // A maxlevel outside 1..100 ends the check, since the per-level tables cannot be checked
    // against it.
    if (maxLevel < 1) {
        out.push_back({root.offset_debug(), "maxlevel must be at least 1", true});
        return out;
    }
    if (maxLevel > kLevelLimit) {
        out.push_back({root.offset_debug(), "maxlevel " + std::to_string(maxLevel) + " is above " + std::to_string(kLevelLimit), true});
        return out;
    }
    float ceiling = 0;
    for (const auto& [path, table] : levelTables(root)) {
        const bool probability = path.rfind("probabilities/", 0) == 0;
        if (!table) {
            // A missing probability table is reported at the probabilities element and blocks
            // draws; a missing plain or power table is reported at the root and does not.
            out.push_back({probability ? root.child("probabilities").offset_debug() : root.offset_debug(),
                           "table " + path + " is missing", probability});
            continue;
        }
        if (pugi::xml_attribute value = table.attribute("value")) number(table, value, false, probability);
        const float scale = table.attribute("value") ? numbertext::decimal(table.attribute("value").value()).value : 1.0f;
        std::string missing;
        for (unsigned level = 1; level <= maxLevel; ++level) {
            const pugi::xml_attribute v = table.attribute(("v" + std::to_string(level)).c_str());
            if (!v) {
                missing += (missing.empty() ? "" : ", ") + std::to_string(level);
                continue;
            }
            number(table, v, false, probability);
            // The ceiling uses each weight times the table's value scale, as load stores them:
            // value 2 and v3 "0.4" give 0.8.
            if (probability) ceiling = std::max(ceiling, numbertext::decimal(v.value()).value * scale);
        }
        if (!missing.empty())
            out.push_back({table.offset_debug(), "table " + path + " misses level " + missing + " of 1.." + std::to_string(maxLevel),
                           probability});
    }
    for (const char* kind : kStatistics) {
        const pugi::xml_node base = root.child("base").child(kind);
        if (pugi::xml_attribute v = base.attribute("v")) number(base, v, false, false);
    }
    // randomGear takes the truncated ceiling as its modulus, so it needs at least 1.
    if (ceiling < 1)
        out.push_back({root.child("probabilities").offset_debug(),
                       "the largest probability weight is below 1, so no random gear can be drawn", true});
    return out;
}

bool GearsBase::load(const std::string& path) {
    // Everything is cleared first, so a failed read leaves an empty table that cannot draw.
    maxLevel_ = capacity_ = expand_ = 0;
    tables_.clear();
    base_.clear();
    ceiling_ = 0;
    drawable_ = false;
    drawRefusalLogged_ = false;

    pugi::xml_document doc;
    std::string text;
    if (!xmlLoader::readDescription(path, doc, ReadNotes::logged, &text) || !doc.document_element()) {
        engine::log("GearsBase: cannot read the gear table [" + path + "]");
        return false;
    }
    xmlnumbers::Source source(path);
    const pugi::xml_node root = doc.document_element();
    // A maxlevel above the limit is cut to 100 here, while check reports it and blocks draws.
    maxLevel_ = std::min(xmlnumbers::whole(root, "maxlevel", 0), kLevelLimit);
    capacity_ = xmlnumbers::whole(root, "inventorycapacity", 0);
    expand_ = xmlnumbers::whole(root, "inventoryexpand", 0);
    for (const auto& [tablePath, table] : levelTables(root)) {
        const float scale = xmlnumbers::real(table, "value", 1);
        std::vector<float>& entries = tables_[tablePath];
        // Each table gets exactly maxlevel entries. A level the file lacks reads as 0, and each
        // entry is multiplied by the table's value attribute (1 when absent).
        entries.assign(maxLevel_, 0);
        for (unsigned level = 1; level <= maxLevel_; ++level)
            entries[level - 1] = xmlnumbers::real(table, ("v" + std::to_string(level)).c_str(), 0) * scale;
    }
    for (const char* kind : kStatistics) base_[kind] = xmlnumbers::real(root.child("base").child(kind), "v", 1);
    for (const char* kind : kStatistics)
        for (float weight : tables_["probabilities/" + std::string(kind)]) ceiling_ = std::max(ceiling_, weight);

    bool blocked = false;
    // The load succeeds whatever check finds; its problems only decide drawable_.
    for (const Problem& problem : check(doc)) {
        blocked = blocked || problem.blocksDraw;
        const auto [line, column] = lineAndColumnOf(text, problem.offset);
        (void)column;
        engine::log("GearsBase: " + path + ":" + std::to_string(line) + ": " + problem.message);
    }
    drawable_ = !blocked && ceiling_ >= 1;
    return true;
}

float GearsBase::levelValue(const std::string& table, unsigned level) const {
    auto found = tables_.find(table);
    if (found == tables_.end() || level < 1 || level > found->second.size()) return 0;
    return found->second[level - 1];
}

float GearsBase::power(const std::string& kind, unsigned level) const {
    return levelValue("powers/" + gear::tableKind(kind), level);
}

unsigned GearsBase::costUpgrade(unsigned level) const {
    // Negative entries become 0 before the unsigned cast, and fractions are cut off, so 12.9 costs
    // 12.
    return static_cast<unsigned>(std::max(0.0f, levelValue("costupgrade", level)));
}

unsigned GearsBase::costSell(unsigned level) const {
    return static_cast<unsigned>(std::max(0.0f, levelValue("costcell", level)));
}

float GearsBase::baseFactor(const std::string& kind) const {
    auto found = base_.find(gear::tableKind(kind));
    return found == base_.end() ? 1.0f : found->second;
}

unsigned GearsBase::expansionPrice(unsigned capacity) const {
    // The difference is taken unsigned, as the table's terms are.
    const unsigned above = capacity - capacity_;
    // With an expandTerm of 200, a capacity equal to the base gives factor 1 and price 500; the
    // base plus 4 gives sqrt 4 = 2 and price 1000.
    const double factor = std::max(1.0, std::sqrt(static_cast<double>(above)));
    return static_cast<unsigned>((static_cast<double>(expand_) + 300.0) * factor);
}

std::pair<std::string, unsigned> GearsBase::randomGear() const {
    if (!drawable_) {
        // The refusal is logged once per load; the flag is mutable so this const method can set
        // it.
        if (!drawRefusalLogged_) engine::log("GearsBase: the gear table gives no random gear (see its faults above)");
        drawRefusalLogged_ = true;
        return {"", 0};
    }
    const int ceiling = static_cast<int>(ceiling_);
    // The kinds in the order the draw walks them.
    static const char* const order[] = {"power", "radius", "rate", "crit", "critvalue"};
    std::vector<std::pair<std::string, unsigned>> candidates;
    // A sound table fills the list on the first pass (the heaviest entry always passes).
    for (int pass = 0; pass < 1000 && candidates.empty(); ++pass) {
        for (unsigned level = 1; level <= maxLevel_; ++level)
            for (const char* kind : order) {
                const int r = battle::randomInt() % ceiling;
                if (static_cast<float>(r) < levelValue("probabilities/" + gear::tableKind(kind), level))
                    candidates.emplace_back(kind, level);
            }
    }
    if (candidates.empty()) return {"", 0};
    // Every entry that passed is equally likely, so the weights act only through which entries
    // passed.
    return candidates[static_cast<size_t>(battle::randomInt()) % candidates.size()];
}
