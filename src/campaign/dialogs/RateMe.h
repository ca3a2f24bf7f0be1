#pragma once
// The prompt asking the player to rate the game: "rate", "later", "never".
// The automatic prompt comes on every third map entry that allows it, never
// after "rate" or "never", and not again in a run after "later".
#include "ml/widgets/LayerExt.h"

class RateMe : public LayerExt {
public:
    static constexpr const char* kLayout = "ini/layers/rateme.xml";
    static RateMe* create();

    // Counts one map entry; true when the automatic prompt is to be shown now.
    static bool countEntryAndDecide();
    // Forgets the run's counter and "later" (tests).
    static void resetRun();

    void rate();
    void later();
    void never();

    MenuCallback get_callback_by_description(const std::string& text) override;

protected:
    RateMe() = default;
    bool init() override;
};
