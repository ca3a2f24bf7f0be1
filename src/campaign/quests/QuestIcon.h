#pragma once
// A quest's icon on the campaign map, built from the quest's icon file. It
// shows whether the award waits, plays "onActivate" the first time it is
// seen, and opens the quest's detail window when pressed.
#include "campaign/quests/Quest.h"
#include "engine/IntrusivePtr.h"
#include "ml/widgets/mlMenuItem.h"

class QuestIcon : public mlMenuItem {
public:
    // Null when the quest names no icon file that exists.
    static QuestIcon* create(Quest* quest);
    Quest* quest() const { return quest_.get(); }
    // Runs "activateStop" and pushes the detail window (exclusive) on the running scene.
    void openDetail();
    void onEnter() override;

protected:
    QuestIcon() = default;
    bool initWith(Quest* quest);

private:
    engine::IntrusivePtr<Quest> quest_;
};
