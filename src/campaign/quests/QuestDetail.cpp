/*
 * Builds a quest's detail window by setting loader macros from the quest's state (awards,
 * completion, progress, texts) and then loading the quest's window file, which reads those macros.
 * The macros exist only for the span of that one load. The window then serves two buttons. "award"
 * disables itself, asks the quest to give its award and, only on success, closes the window and
 * has QuestManager refresh, so a rewarded quest drops out of the active set. "awardlock" pushes a
 * confirmation dialog.
 */
#include "campaign/quests/QuestDetail.h"

#include <algorithm>

#include "campaign/awards/Collection.h"
#include "campaign/dialogs/DialogConfirm.h"
#include "campaign/quests/QuestManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "ml/resources/Language.h"
#include "ml/widgets/SmartScene.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"

// The object is deleted directly on failure because it has not been autoreleased yet; only a fully
// built window is handed to autorelease.
QuestDetail* QuestDetail::create(Quest* quest) {
    auto* detail = new QuestDetail();
    if (!detail->initWith(quest)) {
        delete detail;
        return nullptr;
    }
    detail->autorelease();
    return detail;
}

bool QuestDetail::initWith(Quest* quest) {
    if (!quest || !LayerExt::init()) return false;
    quest_ = quest;
    // An empty path and a missing file are treated alike: the failure is logged, reported to the
    // Collection's file-not-found count, and create returns null.
    if (quest->descPath().empty() || !descriptionExists(quest->descPath())) {
        engine::log("quest: window file not found [" + quest->descPath() + "] of quest \"" + quest->name() + "\"");
        Collection::shared().fileNotFound(quest->descPath());
        return false;
    }
    const bool complete = quest->isComplete();
    std::map<std::string, std::string> macros;
    const auto& icons = quest->awardsIcons();
    const auto& awards = quest->awards();
    // Only awards that also have an icon are shown. For example, 4 icons and 2 awards show 2.
    const size_t shown = std::min(icons.size(), awards.size());
    // The loop runs at least kAwardSlots times, so every slot the window may refer to gets a
    // value. With 2 shown awards, slots 0 and 1 get an icon, an amount and "yes", while slot 2
    // gets the empty image, "" and "no".
    for (size_t i = 0; i < std::max(shown, kAwardSlots); ++i) {
        const std::string n = std::to_string(i);
        // The window's empty slots stay hidden, with a picture that exists.
        macros["award_icon" + n] = i < shown ? icons[i] : kEmptySlotImage;
        macros["award_text" + n] = i < shown ? std::to_string(awards[i]->amount()) : "";
        macros["award_visible" + n] = i < shown ? "yes" : "no";
    }
    // These two flags always take opposite values, so the window shows either the award piece or
    // the lock piece.
    macros["award_visibled"] = complete ? "yes" : "no";
    macros["awardlock_visibled"] = complete ? "no" : "yes";
    // The current value is capped at the target, so a quest at 12 of 10 shows "10" and "10".
    macros["progress1"] = std::to_string(std::min(quest->progressCurrent(), quest->progressTarget()));
    macros["progress2"] = std::to_string(quest->progressTarget());
    macros["showprogress"] = quest->showProgress() ? "yes" : "no";
    Language& language = Language::shared();
    macros["caption"] = language.string(quest->caption());
    macros["description"] = language.string(quest->desc());
    macros["character"] = language.string(quest->character());
    // The macros are set just before load and erased right after, so later descriptions loaded
    // elsewhere do not see this quest's values.
    for (auto& [name, value] : macros) xmlLoader::macros::set(name, value);
    load(quest->descPath());
    for (auto& [name, value] : macros) xmlLoader::macros::erase(name);
    return true;
}

void QuestDetail::collect(engine::Ref* sender) {
    // The button is disabled first, so a second press while the award is being given does nothing.
    if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->setEnabled(false);
    if (!quest_->giveAward()) return;  // stays disabled until the window opens again
    disappearance(false);
    QuestManager::shared().refresh();
}

MenuCallback QuestDetail::get_callback_by_description(const std::string& text) {
    // The callback is wrapped in whileAlive on the window's life token, so a press that arrives
    // after the window is gone does nothing.
    if (text == "award") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref* sender) { collect(sender); });
    if (text == "awardlock")
        return [](engine::Ref*) {
            auto* scene = dynamic_cast<SmartScene*>(engine::Director::getInstance()->getRunningScene());
            DialogConfirm* dialog = DialogConfirm::create(kAwardLockDialog, "dialog_awardlock", false);
            if (dialog && scene) scene->pushLayer(dialog, true);
        };
    return LayerExt::get_callback_by_description(text);
}
