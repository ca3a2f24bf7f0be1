#include "ml/xml/FrameworkTypes.h"

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ml/xml/Factory.h"

void registerFrameworkTypes(Factory& factory) {
    factory.registerType<engine::Node>("node");
    factory.registerType<engine::Sprite>("sprite");
    factory.registerType<engine::Menu>("menu");
    factory.registerType<engine::Layer>("layer");
}
