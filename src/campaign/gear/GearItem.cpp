/*
 * Maps gear kind names to indices and turns a gear item into a blank-separated text record and
 * back. record writes nine fields in a fixed order and fromRecord reads them in that same order,
 * so a name or tower must hold no blanks. After reading, fromRecord applies the load rules: a zero
 * total becomes 1, "none" means no tower, and an idle item loses any timer.
 */
#include "campaign/gear/GearItem.h"

#include <climits>
#include <sstream>
#include <type_traits>
#include <vector>

#include "ml/text/NumberText.h"

namespace gear {
namespace {
const char* const kKinds[kKindCount] = {"power", "rate", "radius", "crit", "critvalue"};
}

const char* const* kindNames() { return kKinds; }

int kindIndex(std::string_view name) {
    // Indices start at 1 so that 0 can mean no kind: "power" is 1 and "critvalue" is 5. The
    // compare is exact.
    for (int i = 0; i < kKindCount; ++i)
        if (name == kKinds[i]) return i + 1;
    return 0;
}

std::string kindName(int index) { return index >= 1 && index <= kKindCount ? kKinds[index - 1] : ""; }

std::string tableKind(std::string_view name) { return name == "power" ? "damage" : std::string(name); }

} // namespace gear

GearItem* GearItem::create(int id, const std::string& name, unsigned level) {
    auto* item = new GearItem();
    item->id = id;
    item->name = name;
    item->level = level;
    return item;
}

GearItem* GearItem::fromRecord(std::string_view record) {
    auto* item = new GearItem();
    std::vector<std::string_view> fields;
    size_t at = 0;
    // Runs of spaces, tabs and line ends count as one separator, and leading or trailing blanks
    // give no empty field.
    while (at < record.size()) {
        while (at < record.size() && (record[at] == ' ' || record[at] == '\n' || record[at] == '\r' || record[at] == '\t')) ++at;
        if (at >= record.size()) break;
        size_t end = record.find_first_of(" \t\r\n", at);
        if (end == std::string_view::npos) end = record.size();
        fields.push_back(record.substr(at, end - at));
        at = end;
    }
    // Each field in turn; the first that does not read ends the record.
    [&] {
        size_t f = 0;
        auto next = [&]() -> std::string_view { return f < fields.size() ? fields[f++] : std::string_view(); };
        // Reads the next field as a whole number into a field of any integer type; an absent
        // field, or one that does not read cleanly, stops the record.
        auto integer = [&](auto& into) {
            const std::string_view text = next();
            if (text.empty()) return false;
            const numbertext::Reading<long long> read = numbertext::wideInteger(text);
            if (!read.clean) return false;
            into = static_cast<std::remove_reference_t<decltype(into)>>(read.value);
            return true;
        };
        long long id = 0, level = 0, state = 0;
        // An id outside the 32-bit range ends the reading and leaves the id at 0.
        if (!integer(id) || id < INT32_MIN || id > INT32_MAX) return;
        item->id = static_cast<int>(id);
        const std::string_view name = next();
        if (name.empty()) return;
        item->name = std::string(name);
        if (!integer(level) || level < 0 || level > 1000000) return;
        item->level = static_cast<unsigned>(level);
        if (!integer(state)) return;
        // A state number outside 0..2 reads as idle, so such an item also loses its timer below.
        item->state = state >= kIdle && state <= kDetaching ? static_cast<int>(state) : static_cast<int>(kIdle);
        const std::string_view tower = next();
        if (tower.empty()) return;
        item->tower = std::string(tower);
        if (!integer(item->remaining) || !integer(item->total) || !integer(item->start)) return;
        const std::string_view value = next();
        if (value.empty()) return;
        const numbertext::Reading<float> read = numbertext::decimal(value);
        if (read.clean) item->value = read.value;
    }();
    // These rules run even when the reading stopped early.
    if (item->total == 0) item->total = 1;
    if (item->tower == "none") item->tower.clear();
    if (item->state == kIdle) {
        item->remaining = 0;
        item->start = 0;
        item->total = 1;
    }
    return item;
}

std::string GearItem::record() const {
    std::ostringstream out;
    out << id << ' ' << name << ' ' << level << ' ' << state << ' ' << (tower.empty() ? "none" : tower) << ' '
        << remaining << ' ' << total << ' ' << start << ' ' << value;
    return out.str();
}
