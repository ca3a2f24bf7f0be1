#pragma once
// The player's seven currencies. Amounts stay enciphered in memory and in the
// save; listeners of a currency hear every new amount. Loaded from the store
// at its first use, and again after destroyInstance().
#include <array>
#include <functional>
#include <memory>

#include "engine/Singlton.h"
#include "ml/resources/ListenerList.h"
#include "ml/store/ValueCipher.h"

class ScoreCounter : public engine::Singlton<ScoreCounter> {
public:
    enum Currency {
        kGold = 0,           // the running level's gold, never saved by the battle
        kCampaign = 1,       // paid by the level table at the level end
        kLives = 2,          // the running level's lives
        kEntry = 3,          // spent when a level starts
        kTime = 4,           // shown as a time on the meta screens
        kStars = 5,          // stars earned
        kPersistentGold = 6  // pays what the level's gold cannot
    };
    static constexpr int kCount = 7;
    using Listener = ListenerList<int>::Listener;

    virtual ~ScoreCounter() = default;

    // Reads the seven amounts from the store and adds each one above 0 through
    // the saving path, so an old plain save is rewritten enciphered.
    virtual void load();

    // With `save` both words go to the store and the store is written at once.
    void add(int currency, int delta, bool save);
    int amount(int currency) const;

    void addListener(int currency, int id, Listener listener);
    void removeListener(int currency, int id);

protected:
    ScoreCounter();

private:
    friend class engine::Singlton<ScoreCounter>;
    void onCreated() { load(); }
    static bool valid(int currency);

    std::array<ProtectedPair, kCount> amounts_;
    std::array<ListenerList<int>, kCount> listeners_;
};
