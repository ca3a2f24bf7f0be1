/*
 * Fills the factory with the names descriptions use: node types for `type` attributes and event
 * types for event tags. Most entries build through T::create(). The progress timer is built with
 * create(nullptr), and the particle system through a function. Because registerCreator replaces
 * any earlier entry, registering a name again later overrides the entry here. DescriptionCheck's
 * isRegistered test accepts exactly these names.
 */
#include "ml/xml/FrameworkTypes.h"

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/ParallaxNode.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "ml/events/EventAction.h"
#include "ml/events/EventCreateNode.h"
#include "ml/events/EventPlaySound.h"
#include "ml/events/EventScene.h"
#include "ml/events/EventSetProperty.h"
#include "ml/events/EventStatisticAccumulate.h"
#include "ml/widgets/LayerExt.h"
#include "ml/widgets/NodeExt_.h"
#include "ml/widgets/MenuExt.h"
#include "ml/widgets/Panel.h"
#include "ml/widgets/ScrollMenu.h"
#include "ml/widgets/Text.h"
#include "ml/widgets/mlMenuItem.h"
#include "ml/xml/Factory.h"

void registerFrameworkTypes(Factory& factory) {
    factory.registerType<engine::Node>("node");
    factory.registerType<engine::Sprite>("sprite");
    // Both "bmlabel" and "text" build the same Text class.
    factory.registerType<Text>("bmlabel");
    factory.registerType<engine::Menu>("menu");
    factory.registerType<ScrollMenu>("scrollmenu");
    factory.registerType<mlMenuItem>("menuitem");
    factory.registerType<engine::Layer>("layer");
    factory.registerType<LayerExt>("layerext");
    factory.registerType<NodeExt_>("nodeext");
    factory.registerType<MenuExt>("menuext");
    factory.registerType<Panel>("panel");
    factory.registerType<Text>("text");
    // An empty system: its `resource` property gives it a particle file.
    factory.registerCreator("particle", new Factory::Function([] {
        return engine::IntrusivePtr<engine::Ref>(engine::ParticleSystem::createWithTotalParticles(0));
    }));
    // The name is spelled "paralax", and DescriptionCheck compares an element's type with this
    // exact string.
    factory.registerType<engine::ParallaxNode>("paralax");
    // ProgressTimer::create takes one pointer, so the timer is built with nullptr.
    factory.registerTypePointer<engine::ProgressTimer>("progresstimer");

    factory.registerType<EventAction>("action");
    factory.registerType<EventRunAction>("runaction");
    factory.registerType<EventStopAction>("stopaction");
    factory.registerType<EventStopAllAction>("stopallaction");
    factory.registerType<EventSetProperty>("setproperty");
    // DescriptionCheck checks the "sound" attribute of elements with this tag.
    factory.registerType<EventPlaySound>("playsound");
    factory.registerType<EventScene>("scenestack");
    factory.registerType<EventCreateNode>("createnode");
    factory.registerType<EventStatisticAccumulate>("statistic_accumulate");
}
