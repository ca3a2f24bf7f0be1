/*
 * Turns the frame part of an Animate argument into a list of image names. animationFrameNames
 * strips an optional leading folder or bracket and a trailing bracket. It then reads either an
 * explicit "frames:" list or an "indexes:" pattern with number ranges, and puts the folder in
 * front of every name. Both paths give an empty optional when the list would pass
 * kMaxAnimationFrames, and neither keyword gives an empty list.
 */
#include "ml/actions/AnimationSpec.h"

#include <algorithm>
#include <cstdlib>

#include "ml/text/NumberText.h"

namespace xmlLoader {
namespace {

const std::string kFolder = "folder:";
const std::string kFrames = "frames:";
const std::string kIndexes = "indexes:";

// A plain comma split: "a,,b" gives "a", "" and "b", a trailing comma adds an empty last item, and
// an empty text gives no items.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

// Frame numbers stay well inside int so counting and padding cannot overflow.
long indexValue(const std::string& text) {
    return std::clamp(numbertext::integer(text).value, -1000000000, 1000000000);
}

std::string padded(long value, size_t width) {
    // Pads the digits and then restores the sign: 7 at width 3 gives "007".
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::optional<std::vector<std::string>> indexedNames(const std::string& list, const std::string& folder) {
    std::vector<std::string> items = splitAtCommas(list);
    // "indexes:" with nothing after it gives no frames rather than an error.
    if (items.empty()) return std::vector<std::string>{};
    // The first item is the file pattern, and its last dot splits the stem from the extension:
    // "hero.png" gives "hero" and ".png", while a name without a dot gets no extension.
    const std::string& pattern = items.front();
    const size_t dot = pattern.rfind('.');
    const std::string stem = pattern.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : pattern.substr(dot);

    struct Range { long from, to; };
    std::vector<Range> ranges;
    size_t width = 0;
    long long count = 0;
    for (size_t i = 1; i < items.size(); ++i) {
        const std::string& item = items[i];
        const size_t colon = item.find(':');
        std::string first = item.substr(0, colon);
        std::string last = colon == std::string::npos ? first : item.substr(colon + 1);
        // The width is the longest bound as written, so "1:10" pads to two digits: hero01.png to
        // hero10.png.
        width = std::max({width, first.size(), last.size()});
        Range range{indexValue(first), indexValue(last)};
        // Counts both directions, so "5:3" adds 3 frames; the running total is checked after each
        // range, so a huge range stops the parse before any name is built.
        count += std::abs(static_cast<long long>(range.to) - range.from) + 1;
        if (count > static_cast<long long>(kMaxAnimationFrames)) return std::nullopt;
        ranges.push_back(range);
    }

    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(count));
    for (const Range& range : ranges) {
        // A descending range steps down 5, 4, 3, and the break on reaching `to` makes equal bounds
        // give a single frame.
        const long step = range.to < range.from ? -1 : 1;
        for (long n = range.from;; n += step) {
            // Folder, stem, padded index and extension, e.g. "anim/" + "hero" + "02" + ".png".
            names.push_back(folder + stem + padded(n, width) + extension);
            if (n == range.to) break;
        }
    }
    return names;
}

} // namespace

std::optional<std::vector<std::string>> animationFrameNames(const std::string& spec) {
    std::string folder;
    std::string list = spec;
    const size_t folderAt = spec.find(kFolder);
    // "folder:" counts only at the very start or right after a leading '[', as in
    // "[folder:anim/,frames:a.png]".
    if (folderAt == 0 || folderAt == 1) {
        const size_t start = folderAt + kFolder.size();
        const size_t comma = spec.find(',', start);
        folder = spec.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Everything after the folder's comma is the list, so a folder with no comma leaves no
        // list and therefore no frames.
        list = comma == std::string::npos ? "" : spec.substr(comma + 1);
    } else if (!list.empty() && list.front() == '[') {
        // A bracketed spec without a folder loses its opening bracket here and its closing one
        // below.
        list.erase(0, 1);
    }
    // The closing bracket of a spec written as its own bracketed argument.
    if (!list.empty() && list.back() == ']') list.pop_back();

    // Text before "frames:" is ignored, and "frames:" wins when both keywords appear.
    if (size_t at = list.find(kFrames); at != std::string::npos) {
        std::vector<std::string> names = splitAtCommas(list.substr(at + kFrames.size()));
        // The frame limit applies to explicit lists too.
        if (names.size() > kMaxAnimationFrames) return std::nullopt;
        for (std::string& name : names) name = folder + name;
        return names;
    }
    if (size_t at = list.find(kIndexes); at != std::string::npos)
        return indexedNames(list.substr(at + kIndexes.size()), folder);
    // Neither keyword gives no frames, which Animate turns into an empty animation that lasts the
    // whole duration.
    return std::vector<std::string>{};
}

} // namespace xmlLoader
