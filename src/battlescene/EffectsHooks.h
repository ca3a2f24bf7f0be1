#pragma once
// Where the battle layer hands shots and wildfires to the visual effects. The
// effects install their own factory; until then nothing is drawn for them.
#include <string>

class Unit;

namespace engine {
class Node;
}

namespace battlescene {

class EffectsFactory {
public:
    virtual ~EffectsFactory() = default;
    // A shot of `shooter` at `target` drawn as `effect` (the unit's shot effect name), on `objects`.
    virtual void createShotEffect(engine::Node* objects, Unit* shooter, Unit* target, const std::string& effect) {
        (void)objects, (void)shooter, (void)target, (void)effect;
    }
    // The wildfire on `node`: "shoot" in one of the four diagonal directions, or its default start.
    virtual void startWildFire(engine::Node* node, engine::Node* parent, const std::string& action, int direction) {
        (void)node, (void)parent, (void)action, (void)direction;
    }
};

// The silent default until set.
EffectsFactory& effectsFactory();
void setEffectsFactory(EffectsFactory* factory);

} // namespace battlescene
