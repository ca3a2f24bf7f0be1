/*
 * Enciphers a 64-bit block held as two 32-bit words in 32 cycles of two half-rounds. An amount is
 * stored as the block (amount, 1) enciphered and revealed by deciphering it and keeping the first
 * word.
 */
#include "ml/store/ValueCipher.h"

#include <array>

#include "ml/store/StoreSettings.h"

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;
constexpr uint32_t kCycles = 32;
static_assert(kDelta * kCycles == 0xC6EF3720u);

// Packs the first 16 bytes of the key text little-endian, byte i going to word i/4 at bit 8*(i%4);
// a shorter text is padded with zero bytes.
constexpr std::array<uint32_t, 4> keyWords() {
    std::array<uint32_t, 4> words{};
    const auto& text = store_settings::kCipherKeyText;
    for (size_t i = 0; i < 16; ++i) {
        uint32_t byte = i < text.size() ? static_cast<uint8_t>(text[i]) : 0u;
        words[i / 4] |= byte << (8 * (i % 4));
    }
    return words;
}

constexpr std::array<uint32_t, 4> kKey = keyWords();

constexpr uint32_t shifted(uint32_t w) { return (w >> 5) ^ (w << 4); }

} // namespace

void encipherPair(uint32_t& y, uint32_t& z) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < kCycles; ++i) {
        y += shifted(z) + kKey[sum & 3] + (z ^ sum);
        sum += kDelta;
        z += shifted(y) + kKey[(sum >> 11) & 3] + (y ^ sum);
    }
}

void decipherPair(uint32_t& y, uint32_t& z) {
    // Starts from the sum the enciphering loop ends at, the product the static_assert checks, and
    // undoes each half-round in reverse order: z before y.
    uint32_t sum = kDelta * kCycles;
    for (uint32_t i = 0; i < kCycles; ++i) {
        z -= shifted(y) + kKey[(sum >> 11) & 3] + (y ^ sum);
        sum -= kDelta;
        y -= shifted(z) + kKey[sum & 3] + (z ^ sum);
    }
}

ProtectedPair protectCount(uint32_t count) {
    ProtectedPair pair{count, 1};
    encipherPair(pair.first, pair.second);
    return pair;
}

// Only the first word is returned; the second is not compared with 1.
uint32_t revealCount(ProtectedPair pair) {
    decipherPair(pair.first, pair.second);
    return pair.first;
}

ProtectedPair emptyProtectedPair() {
    ProtectedPair pair{0, 0};
    encipherPair(pair.first, pair.second);
    return pair;
}
