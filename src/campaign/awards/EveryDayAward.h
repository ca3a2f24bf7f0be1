#pragma once
// The daily award offered on the map: six awards in a row, one a day. A
// day missed starts the row again; after the sixth the next day gives the
// first. The day (UTC day number) and the award taken are kept in the store.
#include <cstdint>
#include <functional>
#include <string>

#include "ml/widgets/LayerExt.h"

class EveryDayAward : public LayerExt {
public:
    static constexpr const char* kLayout = "ini/layers/awardeveryday.xml";
    static constexpr int kAwards = 6;
    static constexpr int kCrystals = 2000;  // the sixth award, in currency 1

    struct Award {
        std::string gear;  // empty for the crystals
        unsigned level = 0;
    };
    // Award n (1..6).
    static Award award(int n);

    // The award due on `today` after the one numbered `lastNumber` was taken on
    // `lastDay` (0 = never): 0 when it was taken today already.
    static int dueAward(int64_t today, int64_t lastDay, int lastNumber);
    // Today's UTC day number (the system clock unless a test sets another).
    static int64_t today();
    using Clock = std::function<int64_t()>;  // seconds since 1970
    static void setClock(Clock clock);

    // The layer, or null when nothing is due today.
    static EveryDayAward* create();

    int awardNumber() const { return number_; }
    // The "get" button: gives the award, or asks for room when the gear does not fit.
    void claim();

    MenuCallback get_callback_by_description(const std::string& text) override;

protected:
    EveryDayAward() = default;
    bool initWith(int number);

private:
    void showAward();
    // Gives the gear when it fits; false when it does not.
    bool giveIfItFits();
    // Keeps the day and the number (the award given, or given up) and closes.
    void finish();

    int number_ = 0;
    bool finished_ = false;
};
