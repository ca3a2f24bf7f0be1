/*
 * Splits text at the separator, trims spaces and tabs from each part, and drops parts that are
 * empty or blank.
 */
#include "battle/common/NameList.h"

namespace battle {

std::vector<std::string> nameList(const std::string& text, char separator) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        const size_t first = text.find_first_not_of(" \t", start);
        // The check `first < end` skips blank parts; for example, " archer , , mortar" gives
        // ["archer", "mortar"]. A non-blank character exists before `end`, so `last` is never
        // before `first`.
        if (first != std::string::npos && first < end) {
            const size_t last = text.find_last_not_of(" \t", end - 1);
            names.push_back(text.substr(first, last - first + 1));
        }
        start = end + 1;
    }
    return names;
}

} // namespace battle
