/*
 * Turns names and texts into the packed layout and back. scramble and unscramble handle one blob,
 * and encodeEntry frames a name blob and a data blob, each behind its length. readEntries and
 * findEntry share one walk over the bytes, which stops at the first entry whose lengths do not
 * fit. The byte tables are built at compile time from store_settings, one encode table and one
 * decode table per method.
 */
#include "ml/store/PackedFile.h"

#include <array>
#include <cstdint>
#include <limits>

#include "ml/store/StoreSettings.h"

namespace packed {
namespace {

// The largest length a signed 32-bit prefix can hold; anything longer cannot be framed.
constexpr size_t kMaxLength = static_cast<size_t>(std::numeric_limits<int32_t>::max());
constexpr int kMethods = 4;

// Indexed by method - 1. Decode table i inverts encode table i, so unscramble(scramble(s, m))
// gives s back for any m from 1 to 4.
constexpr std::array<store_settings::ByteTable, kMethods> kEncode = {
    store_settings::encodeTable(1), store_settings::encodeTable(2),
    store_settings::encodeTable(3), store_settings::encodeTable(4)};
constexpr std::array<store_settings::ByteTable, kMethods> kDecode = {
    store_settings::decodeTable(1), store_settings::decodeTable(2),
    store_settings::decodeTable(3), store_settings::decodeTable(4)};

// Writes the low 32 bits, least significant byte first. Callers keep length within kMaxLength, so
// no bits are lost.
void putLength(std::string& out, size_t length) {
    auto value = static_cast<uint32_t>(length);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Needs four bytes starting at `at`. A stored value of 2^31 or more comes back negative, and every
// caller rejects that.
int32_t readLength(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return static_cast<int32_t>(value);
}

// Takes one length-prefixed blob off the front of `rest`; nothing when the
// length is missing, negative or longer than what is left.
std::optional<std::string_view> takeBlob(std::string_view& rest) {
    // Example: a prefix of 6 followed by 10 bytes yields the first 6 of those bytes and leaves 4
    // in rest.
    if (rest.size() < 4) return std::nullopt;
    int32_t length = readLength(rest, 0);
    rest.remove_prefix(4);
    // rest has already lost the 4 prefix bytes at this point, so a failed blob still consumes
    // them; walk stops there anyway.
    if (length < 0 || static_cast<size_t>(length) > rest.size()) return std::nullopt;
    std::string_view blob = rest.substr(0, static_cast<size_t>(length));
    rest.remove_prefix(static_cast<size_t>(length));
    return blob;
}

// Calls visit(nameBlob, dataBlob) per entry until it returns true or the
// walk ends; gives the number of bytes of the entries visited.
template <typename Visit>
size_t walk(std::string_view bytes, Visit visit) {
    std::string_view rest = bytes;
    size_t walked = 0;
    while (!rest.empty()) {
        auto name = takeBlob(rest);
        if (!name) break;
        auto data = takeBlob(rest);
        if (!data) break;
        // Updated only after both blobs are complete, so a truncated trailing entry is not
        // counted: 20 bytes of whole entries followed by 3 stray bytes give 20.
        walked = bytes.size() - rest.size();
        if (visit(*name, *data)) break;
    }
    return walked;
}

} // namespace

std::string scramble(std::string_view plain, int method) {
    // An empty result marks failure. The 5 extra bytes reserved are the method byte and the 4-byte
    // length.
    if (method < 1 || method > kMethods || plain.size() > kMaxLength) return {};
    std::string blob;
    blob.reserve(plain.size() + 5);
    blob.push_back(static_cast<char>(method));
    putLength(blob, plain.size());
    const auto& table = kEncode[static_cast<size_t>(method - 1)];
    for (char c : plain) blob.push_back(static_cast<char>(table[static_cast<uint8_t>(c)]));
    return blob;
}

std::string unscramble(std::string_view blob) {
    if (blob.size() < 5) return {};
    int method = static_cast<uint8_t>(blob[0]);
    int32_t length = readLength(blob, 1);
    std::string_view content = blob.substr(5);
    // A length shorter than the content is accepted, and the bytes past it are ignored.
    if (length < 0 || static_cast<size_t>(length) > content.size()) return {};
    std::string plain(content.substr(0, static_cast<size_t>(length)));
    if (method >= 1 && method <= kMethods) {
        const auto& table = kDecode[static_cast<size_t>(method - 1)];
        for (char& c : plain) c = static_cast<char>(table[static_cast<uint8_t>(c)]);
    }
    return plain;
}

std::string encodeEntry(std::string_view name, std::string_view data) {
    // Subtracting 5 leaves room for scramble's header, so each blob's size still fits the 32-bit
    // prefix written below. Example: name "a" becomes a 6-byte blob, framed as 4 length bytes plus
    // those 6.
    if (name.size() > kMaxLength - 5 || data.size() > kMaxLength - 5) return {};
    std::string nameBlob = scramble(name);
    std::string dataBlob = scramble(data);
    std::string entry;
    entry.reserve(nameBlob.size() + dataBlob.size() + 8);
    putLength(entry, nameBlob.size());
    entry += nameBlob;
    putLength(entry, dataBlob.size());
    entry += dataBlob;
    return entry;
}

std::vector<Entry> readEntries(std::string_view bytes, size_t* walked) {
    std::vector<Entry> entries;
    // The visitor always returns false, so the walk runs to the end or to the first bad length.
    size_t length = walk(bytes, [&](std::string_view name, std::string_view data) {
        entries.push_back({unscramble(name), unscramble(data)});
        return false;
    });
    if (walked) *walked = length;
    return entries;
}

std::optional<std::string> findEntry(std::string_view bytes, std::string_view name) {
    std::optional<std::string> found;
    walk(bytes, [&](std::string_view nameBlob, std::string_view dataBlob) {
        // Every name up to a match is unscrambled for the comparison. The first match wins, and
        // later entries with the same name are never reached.
        if (unscramble(nameBlob) != name) return false;
        found = unscramble(dataBlob);
        return true;
    });
    return found;
}

} // namespace packed
