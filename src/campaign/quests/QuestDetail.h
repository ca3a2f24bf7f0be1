#pragma once
// A quest's detail window: who asks, what for, how far the player is and
// what it pays. "award" collects the award of a complete quest; "awardlock"
// says the quest is not done yet.
#include <functional>

#include "campaign/quests/Quest.h"
#include "engine/IntrusivePtr.h"
#include "ml/widgets/LayerExt.h"

class QuestDetail : public LayerExt {
public:
    static constexpr const char* kAwardLockDialog = "ini/dialogs/dialog_awardlock.xml";
    // The window has this many award places; those beyond the quest's awards are hidden.
    static constexpr size_t kAwardSlots = 3;
    static constexpr const char* kEmptySlotImage = "images::common/icon_crystal.png";

    // Null (and the statistics told) when the quest's window file is missing.
    static QuestDetail* create(Quest* quest);
    Quest* quest() const { return quest_.get(); }

    // The "award" button: gives the award; closes and refreshes the quests when it was given.
    void collect(engine::Ref* sender);
    MenuCallback get_callback_by_description(const std::string& text) override;

protected:
    QuestDetail() = default;
    bool initWith(Quest* quest);

private:
    engine::IntrusivePtr<Quest> quest_;
};
