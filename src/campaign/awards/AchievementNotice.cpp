/*
 * Builds an achievement's notice from its layout, passing the icon path and description as loader
 * macros, and shows it above the running scene until it fades out and removes itself. The macros
 * are set only around the load and erased right after it, so later layouts do not see them.
 */
#include "campaign/awards/AchievementNotice.h"

#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NodeExt.h"

namespace awards {
namespace {
// Above every layer a scene stacks.
constexpr int kNoticeZ = 100000;
}

engine::Node* createAchievementNotice(const Achievements::Achievement& achievement) {
    if (!descriptionExists(kNoticeLayout)) {
        engine::log(std::string("achievements: notice layout not found [") + kNoticeLayout + "]");
        return nullptr;
    }
    namespace macros = xmlLoader::macros;
    // The icon attribute is a file name under images/achievements/: an icon "kills.png" becomes
    // "images/achievements/kills.png".
    macros::set("achievement_icon", "images/achievements/" + achievement.icon);
    macros::set("achievement_desc", achievement.desc);
    engine::IntrusivePtr<engine::Node> notice = xmlLoader::load_node(kNoticeLayout);
    macros::erase("achievement_icon");
    macros::erase("achievement_desc");
    return notice.get();
}

void showAchievementNotice(const Achievements::Achievement& achievement) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // With no running scene no notice is built, so the layout's macros are never set.
    engine::Node* notice = scene ? createAchievementNotice(achievement) : nullptr;
    if (!notice) return;
    notice->setName("achievementnotice");
    scene->addChild(notice, kNoticeZ);
    if (auto* described = dynamic_cast<NodeExt*>(notice)) described->runEvent("appearance");
    // It waits kNoticeSeconds (3.5), then fades for 0.5 s, so it leaves the scene about 4 seconds
    // after it appears and removes itself.
    notice->runAction(engine::Sequence::create(engine::DelayTime::create(kNoticeSeconds), engine::FadeOut::create(0.5f),
                                               engine::RemoveSelf::create()));
}

} // namespace awards
