/*
 * Builds a quest's icon for the campaign map as a menu item loaded from the quest's icon file.
 * During that load a macro tells the file whether the award is waiting, and afterwards an optional
 * indicator node is shown only for complete quests. Pressing the icon opens QuestDetail on the
 * running scene. onEnter plays "onActivate" only while a flag kept in user data is still set, and
 * clears that flag.
 */
#include "campaign/quests/QuestIcon.h"

#include "battle/board/GameReports.h"
#include "campaign/quests/QuestDetail.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"
#include "ml/widgets/SmartScene.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NodePath.h"

QuestIcon* QuestIcon::create(Quest* quest) {
    auto* icon = new QuestIcon();
    if (!icon->initWith(quest)) {
        delete icon;
        return nullptr;
    }
    icon->autorelease();
    return icon;
}

bool QuestIcon::initWith(Quest* quest) {
    // The item starts with no images; its whole look comes from the icon file loaded below.
    if (!quest || !initWithImages("", "", "", "", "", nullptr)) return false;
    quest_ = quest;
    if (quest->iconPath().empty() || !descriptionExists(quest->iconPath())) {
        engine::log("quest: icon file not found [" + quest->iconPath() + "] of quest \"" + quest->name() + "\"");
        return false;
    }
    const bool complete = quest->isComplete();
    // The macro is set only for this one load and erased right after it.
    xmlLoader::macros::set("award_enabled", complete ? "yes" : "no");
    load(quest->iconPath());
    xmlLoader::macros::erase("award_enabled");
    setName(quest->name());
    // The indicator is optional: the icon file names its node path in the "path_awardindicator"
    // parameter. If that parameter or the node is missing, nothing is toggled.
    auto found = getParamCollection().find("path_awardindicator");
    if (found != getParamCollection().end())
        if (engine::Node* indicator = getNodeByPath(this, found->second)) indicator->setVisible(complete);
    setCallback([this](engine::Ref*) { openDetail(); });
    return true;
}

void QuestIcon::onEnter() {
    mlMenuItem::onEnter();
    UserData& store = UserData::shared();
    const std::string key = progress::questIconOnEnter(quest_->name());
    // The flag is cleared before the event runs, so "onActivate" plays only while the stored flag
    // is still set.
    if (!store.getBool(key, progress::kQuestIconOnEnterDefault)) return;
    store.setBool(key, false);
    runEvent("onActivate");
}

void QuestIcon::openDetail() {
    runEvent("activateStop");
    auto* scene = dynamic_cast<SmartScene*>(engine::Director::getInstance()->getRunningScene());
    // When the window cannot be made (its file is missing) or the running scene is not a
    // SmartScene, nothing is pushed and no tutorial event is sent. "activateStop" has already run
    // in that case.
    QuestDetail* detail = QuestDetail::create(quest_.get());
    if (!detail || !scene) return;
    scene->pushLayer(detail, true);
    battle::gameReports().tutorialEvent("quest_opendesc");
}
