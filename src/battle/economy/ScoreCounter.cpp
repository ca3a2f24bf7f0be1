/*
 * Keeps each currency as a pair made by protectCount and reads it back through revealCount, so
 * every change goes through add. add stores the new pair, tells that currency's listeners and,
 * when asked, writes both words to the store. load fills the zeroed amounts from a plain or an
 * enciphered save by way of add.
 */
#include "battle/economy/ScoreCounter.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "ml/store/UserData.h"
#include "ml/store/ProgressKeys.h"

// Every slot starts as the enciphered 0, so amount reads 0 before load, and load's adds start from
// 0.
ScoreCounter::ScoreCounter() { amounts_.fill(protectCount(0)); }

// Logs an out-of-range currency; amount checks the same range without logging.
bool ScoreCounter::valid(int currency) {
    if (currency >= 0 && currency < kCount) return true;
    engine::log("ScoreCounter: unknown currency [" + std::to_string(currency) + "]");
    return false;
}

void ScoreCounter::load() {
    UserData& store = UserData::shared();
    // Decided once: the first re-add below already saves the document as version 2.
    const bool plain = store.getInt(progress::kVersion, progress::kVersionDefault) < progress::kVersionCurrent;
    const ProtectedPair empty = emptyProtectedPair();
    std::array<int, kCount> stored{};
    for (int k = 0; k < kCount; ++k) {
        if (plain) {
            stored[k] = store.getInt(progress::currencyPlain(k), 0);
        } else {
            ProtectedPair pair{store.getUInt(progress::currencyLeft(k), empty.first), store.getUInt(progress::currencyRight(k), empty.second)};
            stored[k] = static_cast<int32_t>(revealCount(pair));
        }
    }
    for (int k = 0; k < kCount; ++k)
        if (stored[k] > 0) add(k, stored[k], true);
}

void ScoreCounter::add(int currency, int delta, bool save) {
    if (!valid(currency)) return;
    // Saturates instead of wrapping: a huge refund must not turn into a debt.
    const int64_t sum = int64_t{amount(currency)} + delta;
    // Example: 2147483000 plus 1000 stops at INT_MAX, 2147483647, while 5 plus -8 gives -3, so an
    // amount can go below 0.
    const int value = static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
    const ProtectedPair pair = protectCount(static_cast<uint32_t>(value));
    amounts_[currency] = pair;
    // Listeners hear the new amount whether or not it is saved.
    listeners_[currency].fire(value);
    if (save) {
        UserData& store = UserData::shared();
        store.setUInt(progress::currencyLeft(currency), pair.first);
        store.setUInt(progress::currencyRight(currency), pair.second);
        store.save();
    }
}

int ScoreCounter::amount(int currency) const {
    // An unknown currency reads as 0 here, with no log.
    if (currency < 0 || currency >= kCount) return 0;
    return static_cast<int32_t>(revealCount(amounts_[currency]));
}

void ScoreCounter::addListener(int currency, int id, Listener listener) {
    if (valid(currency)) listeners_[currency].add(id, std::move(listener));
}

void ScoreCounter::removeListener(int currency, int id) {
    if (valid(currency)) listeners_[currency].remove(id);
}
