#pragma once
// The value cipher that keeps currency amounts unreadable in the save and in
// memory: a 64-bit block cipher of the XTEA family with the key from the
// store settings. Its round mixes with a sum where XTEA uses an xor, so it is
// not XTEA and must not be "fixed": saved amounts depend on it.
#include <cstdint>

// In place on the block (y, z).
void encipherPair(uint32_t& y, uint32_t& z);
void decipherPair(uint32_t& y, uint32_t& z);

// A protected amount: the block (amount, 1) enciphered; the two words are
// stored as two unsigned keys.
struct ProtectedPair {
    uint32_t first = 0;
    uint32_t second = 0;
};

ProtectedPair protectCount(uint32_t count);
uint32_t revealCount(ProtectedPair pair);
// The enciphered (0, 0) block: the defaults for a pair that was never stored.
ProtectedPair emptyProtectedPair();
