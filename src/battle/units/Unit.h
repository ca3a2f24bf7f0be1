#pragma once
// Every actor of a battle: towers, creeps, heroes, desants, the base and the
// bullets in flight. A node with named events and properties, a behaviour
// machine, a route mover, an effect record, health with a bar, and targets.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "battle/units/EffectRecord.h"
#include "battle/units/MachineUnit.h"
#include "battle/units/Mover.h"
#include "battle/units/UnitSkill.h"
#include "engine/IntrusivePtr.h"
#include "engine/Node.h"
#include "ml/xml/NodeExt.h"

class IndicatorNode;

class Unit : public engine::Node, public NodeExt, public MachineUnit {
public:
    // The high byte tells the side, the low bits the kind.
    enum Kind { kNoKind = 0, kBase = 1, kCreep = 0x202, kTower = 0x104, kDesant = 0x108, kHero = 0x110, kBullet = 0x120 };
    enum Layer { kEarth = 0, kSky = 1, kSea = 2, kAny = 3 };
    using Targets = std::vector<engine::IntrusivePtr<Unit>>;
    using HealthListener = std::function<void(float health, float fullHealth)>;

    struct EffectAnchors {
        engine::Vec2 electroPos, firePos, freezingPos;
        std::string electroSize;
        float electroScale = 1, fireScale = 1, freezingScale = 0.5f;
    };

    static Unit* create();
    // Unknown names read as 0 and are logged.
    static int kindFromName(const std::string& name);
    static int layerFromName(const std::string& name);
    static bool sameSide(int kindA, int kindB) { return (kindA >> 8) == (kindB >> 8); }
    // "bullet_params" N takes shots 0 to kMaxBulletShots - 1: the list grows to N + 1
    // entries, so a typo in N must not allocate without end.
    static constexpr int kMaxBulletShots = 64;

    // Loads folder/file; false when the description cannot be read.
    virtual bool init(const std::string& folder, const std::string& file);
    void update(float dt) override;

    virtual bool acceptsTarget(Unit* candidate) { (void)candidate; return true; }
    virtual void setTargets(const Targets& targets);
    virtual void reset();
    virtual void addKill();
    // Damage this unit's hits took off its targets (a bullet counts for its shooter).
    virtual void addDamageDealt(float amount);
    virtual void moveTo(const engine::Vec2& position);
    virtual void onRouteFinished();
    virtual void onDamaged(float loss) { (void)loss; }
    virtual float healthRate() const { return healthRate_; }
    virtual void setHealthRate(float rate);
    virtual float radiusRate() const { return radiusRate_; }
    virtual void setRadiusRate(float rate);
    virtual float heightOffset() const { return heightOffset_; }
    virtual void setHeightOffset(float offset) { heightOffset_ = offset; }
    virtual const std::string& placeName() const { return placeName_; }
    virtual void setPlaceName(const std::string& name) { placeName_ = name; }
    virtual const std::string& fenceType() const { return fenceType_; }
    // Fires "buildWoodFence", "buildStoneFence" or "buildEmptyFence" and keeps the type.
    virtual void setFenceType(const std::string& type);

    const std::string& shotEffect() const { return shotEffect_; }
    int level() const { return level_; }
    void setLevel(int level) { level_ = level; }
    int maxLevel() const { return maxLevel_; }
    void setMaxLevel(int level) { maxLevel_ = level; }
    int upgradeLevel() const { return upgradeLevel_; }
    void setUpgradeLevel(int level) { upgradeLevel_ = level; }
    int reward() const { return reward_; }
    void setReward(int reward) { reward_ = reward; }
    float radius() const { return radius_; }
    void setRadius(float radius) { radius_ = radius; }
    // Free for the owner's use; no battle rule reads it.
    int extraValue() const { return extraValue_; }
    void setExtraValue(int value) { extraValue_ = value; }
    float baseHealth() const { return baseHealth_; }
    float fullHealth() const { return fullHealth_; }
    void setFullHealth(float health) { fullHealth_ = health; }
    bool finishedRoute() const { return finishedRoute_; }
    bool damageBySector() const { return damageBySector_; }
    void setDamageBySector(bool bySector) { damageBySector_ = bySector; }
    float sectorAngle() const { return sectorAngle_; }
    void setSectorAngle(float angle) { sectorAngle_ = angle; }
    int layer() const { return layer_; }
    const std::vector<int>& allowedLayers() const { return allowedLayers_; }
    void setAllowedLayers(const std::vector<int>& layers) { allowedLayers_ = layers; }
    int maxTargets() const { return maxTargets_; }
    int kind() const { return kind_; }
    // A projectile keeps this while its kind follows its shooter's.
    bool isBullet() const { return isBullet_; }
    void setKind(int kind) { kind_ = kind; }
    const std::string& moveSound() const { return moveSound_; }
    int lifeCost() const { return lifeCost_; }
    int additionalZOrder() const { return additionalZOrder_; }
    const std::string& pairUnitName() const { return pairUnitName_; }
    void setPairUnitName(const std::string& name) { pairUnitName_ = name; }

    const std::string& typeName() const { return typeName_; }
    void setTypeName(const std::string& name) { typeName_ = name; }
    float health() const { return health_; }
    void setHealth(float value);
    // One hit of the attacker's damage and effects; the battle always passes rate 1.
    void applyDamage(Unit* attacker, float rate);
    // The attacker's effects onto this unit (part of every hit).
    void applyEffects(const EffectRecord& attacker);
    void fire(int shot) override;

    EffectRecord& effects() { return effects_; }
    const EffectRecord& effects() const { return effects_; }
    battle::Mover& mover() { return mover_; }
    const Targets& targets() const { return targets_; }
    Unit* lastAttacker() const { return lastAttacker_.get(); }
    int killCount() const { return killCount_; }
    bool died() const { return died_; }
    int facingAngle() const { return facing_; }
    const EffectAnchors& effectAnchors() const { return anchors_; }
    const std::string& bulletFile() const { return bulletFile_; }
    // The start offset of shot `shot` at facing angle `angle`.
    engine::Vec2 bulletOffset(int shot, int angle) const;
    IndicatorNode* healthBar() const { return healthBar_; }
    // In description order; each is updated at the end of every frame step.
    const std::vector<engine::IntrusivePtr<UnitSkill>>& skills() const { return skills_; }
    void addHealthListener(int id, HealthListener listener) { healthListeners_[id] = std::move(listener); }
    void removeHealthListener(int id) { healthListeners_.erase(id); }

    engine::Node* as_node_pointer() override { return this; }
    MenuCallback get_callback_by_description(const std::string& text) override;
    bool setProperty(int id, const std::string& value) override;
    bool setProperty(const std::string& name, const std::string& value) override;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;

protected:
    Unit();
    using engine::Node::init;

    void onSleep() override;
    void onCocking() override;
    void onRelaxation() override;
    void onReadyFire() override;
    void onCharging() override;
    void onWaitTarget() override;
    void onMove() override;
    void onStop() override;
    void onDeath() override;
    void onDeathExit() override;
    void moveStep(float dt) override;

    // "on_die", health 0 and the pair unit, on the first death only.
    void deathConsequences();
    void updateZOrder(float y);
    void hitDirectly(Unit* target);

    EffectRecord effects_;
    battle::Mover mover_;
    bool isBullet_ = false;

private:
    void applyGearFactors();
    void parseBulletParams(int shot, const std::string& value, const pugi::xml_node& at);
    void countDownEffects(float dt);

    std::string typeName_, placeName_, fenceType_, shotEffect_, moveSound_, pairUnitName_, bulletFile_;
    int kind_ = kNoKind, layer_ = kEarth, level_ = 0, maxLevel_ = 1, upgradeLevel_ = -1;
    float health_ = 1, baseHealth_ = 1, healthRate_ = 1, fullHealth_ = 1;
    float radius_ = 0, radiusRate_ = 1, heightOffset_ = 0;
    int maxTargets_ = 0;
    std::vector<int> allowedLayers_;
    float sectorAngle_ = 0;
    bool damageBySector_ = false;
    int lifeCost_ = 0, reward_ = 0, additionalZOrder_ = 0, extraValue_ = 0;
    int moveSoundId_ = -1;
    int facing_ = -1;
    // Angle -> entries by shot number; the second numbers are kept beside them.
    std::map<int, std::vector<engine::Vec2>> bulletOffsets_;
    std::map<int, std::vector<float>> bulletNumbers_;
    Targets targets_;
    engine::IntrusivePtr<Unit> lastAttacker_;
    int killCount_ = 0;
    bool died_ = false, finishedRoute_ = false;
    std::map<int, HealthListener> healthListeners_;
    IndicatorNode* healthBar_ = nullptr;
    std::vector<engine::IntrusivePtr<UnitSkill>> skills_;
    EffectAnchors anchors_;
    bool machineSeen_ = false;
    bool resetting_ = false;
};
