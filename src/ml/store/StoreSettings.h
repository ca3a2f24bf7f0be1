#pragma once
// Build settings of the save store and of the packed data files.
//
// NEVER CHANGE ANY VALUE IN THIS FILE BETWEEN RELEASES. Every save a player
// has, and every packed copy under dat/, depends on them:
// - another device text makes every existing save count as foreign, and the
//   game starts over from an empty one;
// - another cipher key turns the stored currency amounts into noise;
// - other byte substitutions make the packed saves and dat/ files unreadable.
// The static checks at the end pin the derived tables, so an accidental edit
// fails the build instead of reaching the players.
#include <array>
#include <cstdint>
#include <string_view>

namespace store_settings {

// Written into every save and compared on load: 26 characters (digits,
// lower-case letters and one hyphen), the same on every installation.
inline constexpr std::string_view kDeviceText = "mjq7bu91o9gb-wbtccsxdada9s";

// The first 16 bytes give the four key words of the value cipher.
inline constexpr std::string_view kCipherKeyText = "MGWzwUVaCTPFfBSXmtMDFuOBFs0MQlww";

// The four byte substitutions of the packed form (methods 1 to 4; the
// writer always uses method 1). Each maps a plain byte b to
// rotl8((b xor mask) * multiplier + addend, rotation); the multiplier is
// odd, so every step is one-to-one over all 256 values.
struct SubstitutionRecipe {
    uint8_t mask;
    uint8_t multiplier;
    uint8_t addend;
    uint8_t rotation;
};

inline constexpr std::array<SubstitutionRecipe, 4> kSubstitutions = {{
    {50, 241, 217, 2},
    {23, 205, 13, 1},
    {182, 85, 172, 3},
    {175, 47, 237, 7},
}};

constexpr uint8_t substitute(const SubstitutionRecipe& recipe, uint8_t plain) {
    auto mixed = static_cast<uint8_t>((plain ^ recipe.mask) * recipe.multiplier + recipe.addend);
    unsigned r = recipe.rotation & 7u;
    return static_cast<uint8_t>((mixed << r) | (mixed >> ((8u - r) & 7u)));
}

using ByteTable = std::array<uint8_t, 256>;

constexpr ByteTable encodeTable(int method) {
    ByteTable table{};
    for (unsigned b = 0; b < 256; ++b)
        table[b] = substitute(kSubstitutions[static_cast<size_t>(method - 1)], static_cast<uint8_t>(b));
    return table;
}

constexpr ByteTable decodeTable(int method) {
    ByteTable forward = encodeTable(method);
    ByteTable inverse{};
    for (unsigned b = 0; b < 256; ++b) inverse[forward[b]] = static_cast<uint8_t>(b);
    return inverse;
}

constexpr bool isOneToOne(int method) {
    ByteTable forward = encodeTable(method);
    std::array<bool, 256> seen{};
    for (uint8_t v : forward) {
        if (seen[v]) return false;
        seen[v] = true;
    }
    return true;
}

// A position-weighted fingerprint of a table, to pin it below.
constexpr uint32_t fingerprint(const ByteTable& table) {
    uint32_t h = 2166136261u;
    for (uint8_t v : table) h = (h ^ v) * 16777619u;
    return h;
}

static_assert(kDeviceText.size() == 26);
static_assert(kCipherKeyText.size() == 32);
static_assert(isOneToOne(1) && isOneToOne(2) && isOneToOne(3) && isOneToOne(4));
static_assert(fingerprint(encodeTable(1)) == 0xA3275EE5u, "packed-file substitution 1 changed");
static_assert(fingerprint(encodeTable(2)) == 0x7F2A9081u, "packed-file substitution 2 changed");
static_assert(fingerprint(encodeTable(3)) == 0x09AC1515u, "packed-file substitution 3 changed");
static_assert(fingerprint(encodeTable(4)) == 0xC0A7B0C5u, "packed-file substitution 4 changed");

} // namespace store_settings
