#pragma once
// Sparks on a unit hit by lightning. At most one per unit: it follows the
// unit and goes away when the unit dies, leaves or no longer carries the charge.
#include <map>
#include <string>

#include "engine/IntrusivePtr.h"
#include "engine/Sprite.h"

class Unit;

namespace battlescene {

class ShootsEffectsElectro : public engine::Sprite {
public:
    static constexpr int kZOrder = 9999;
    using Registry = std::map<const Unit*, ShootsEffectsElectro*>;

    // nullptr when the target already shows one.
    static ShootsEffectsElectro* create(Unit* target);
    // The sparks on `target`, if any.
    static ShootsEffectsElectro* on(const Unit* target);
    ~ShootsEffectsElectro() override;

    // "big" or "small" sparks.
    virtual void setAppearance(const std::string& name);
    virtual bool isFinished() const;

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    const engine::Vec2& offset() const { return offset_; }
    Unit* target() const { return target_.get(); }

protected:
    ShootsEffectsElectro() = default;
    // Registers the effect for the target; false when it already has one.
    bool start(Unit* target, Registry& registry);
    void leaveRegistry();
    void follow();
    // Plays `frames` over `duration` for ever.
    void loop(const std::vector<std::string>& frames, float duration);

    engine::IntrusivePtr<Unit> target_;
    engine::Vec2 offset_;

private:
    Registry* registry_ = nullptr;
};

} // namespace battlescene
