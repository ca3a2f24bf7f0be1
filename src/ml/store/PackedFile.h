#pragma once
// The packed form of XML files (saves and the dat/ copies of descriptions),
// on bytes in memory. A packed file is a run of entries, each a name blob and
// a data blob, every blob behind its 32-bit little-endian length. A blob is a
// method byte (1 to 4), a 32-bit length and the content bytes passed through
// that method's byte substitution.
//
// Reading trusts no length: a length that is negative or runs past the end of
// the bytes ends the walk (or empties the blob) instead of being followed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace packed {

constexpr int kWriteMethod = 1;

std::string scramble(std::string_view plain, int method = kWriteMethod);
// Nothing for a blob under 5 bytes or one whose length does not fit; an
// unknown method leaves the content as it is.
std::string unscramble(std::string_view blob);

// One whole entry; empty when a part is too large for its 32-bit length.
std::string encodeEntry(std::string_view name, std::string_view data);

struct Entry {
    std::string name;
    std::string data;
};

// Every entry up to the end, or up to the first one whose lengths do not fit;
// `walked` receives how many bytes the entries read took.
std::vector<Entry> readEntries(std::string_view bytes, size_t* walked = nullptr);
// The data of the first entry named exactly `name`.
std::optional<std::string> findEntry(std::string_view bytes, std::string_view name);

} // namespace packed
