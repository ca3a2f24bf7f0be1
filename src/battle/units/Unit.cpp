/*
 * Implements the battle unit: building it from an XML description, stepping it each frame, taking
 * hits, firing, and turning behaviour-machine state changes into named events. init reads the
 * description file; description tags go to loadXmlEntity and property values to the two
 * setProperty overloads, which match names against the ids registered once below. After loading,
 * init restarts the start state and scales the loaded values by the tower's gear factors. Each
 * frame, update runs the machine, counts down effect timers and applies damage over time, using
 * the effect values that applyEffects writes when the unit is hit. Damage goes through setHealth,
 * which refreshes the bar, credits kills and notifies health listeners.
 */
#include "battle/units/Unit.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "battle/common/BattleRandom.h"
#include "battle/units/BattleSeams.h"
#include "battle/units/Bullet.h"
#include "battle/units/IndicatorNode.h"
#include "ml/xml/NumberAttributes.h"
#include "battle/units/Targeting.h"
#include "engine/Log.h"
#include "ml/resources/AudioEngine.h"
#include "ml/xml/Loader.h"
#include "ml/xml/ResourcePath.h"
#include "ml/xml/Macros.h"
#include "ml/xml/Properties.h"
#include "ml/xml/Values.h"

namespace {

// Ids run consecutively from 400, and each is paired with a name in registerUnitProperties. A new
// property needs an entry here, a name below and a case in setProperty(int).
enum UnitProperty : int {
    kPropRadius = 400, kPropHealth, kPropVelocity, kPropUnitType, kPropEffectOnShoot, kPropLevel, kPropMaxLevel,
    kPropDamageBySector, kPropSectorAngle, kPropMaxTargets, kPropUnitLayer, kPropSoundOnMove, kPropLifeCost,
    kPropAllowTargets, kPropBullet, kPropAdditionalZ, kPropPushEvent, kPropAlwaysMove, kPropPairUnitName, kPropName2,
};

// The function-local static runs the registration once per process, so calling this from every
// constructor costs nothing after the first.
void registerUnitProperties() {
    static const bool done = [] {
        static const std::pair<const char*, int> names[] = {
            {"radius", kPropRadius}, {"health", kPropHealth}, {"velocity", kPropVelocity}, {"unittype", kPropUnitType},
            {"effect_on_shoot", kPropEffectOnShoot}, {"level", kPropLevel}, {"maxlevel", kPropMaxLevel},
            {"damagebysector", kPropDamageBySector}, {"sectorangle", kPropSectorAngle}, {"maxtargets", kPropMaxTargets},
            {"unitlayer", kPropUnitLayer}, {"sound_onmove", kPropSoundOnMove}, {"lifecost", kPropLifeCost},
            {"allowtargets", kPropAllowTargets}, {"bullet", kPropBullet}, {"additionalZorder", kPropAdditionalZ},
            {"fsm.push_event", kPropPushEvent}, {"fsm.state_move.alwaysmove", kPropAlwaysMove},
            {"pairunitname", kPropPairUnitName}, {"name2", kPropName2}};
        for (const auto& [name, id] : names) xmlLoader::registerProperty(name, id);
        return true;
    }();
    (void)done;
}

// Empty fields between separators are kept, but a trailing separator adds none: "a,,b," gives
// {"a", "", "b"}. Empty text gives an empty list.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

// Trims only spaces and tabs: " sky\t" gives "sky", and a text with nothing else gives an empty
// string.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Prefix of the numbered per-shot properties, such as "bullet_params3".
const std::string kBulletParams = "bullet_params";

} // namespace

Unit* Unit::create() { return finishCreate(new Unit()); }

// Each mover position change goes through moveTo, so facing events and z-order follow the route. A
// waypoint message is read as key-value text, and only its "event" value is run.
Unit::Unit() {
    registerUnitProperties();
    mover_.setPositionCallback([this](const engine::Vec2& position, const engine::Vec2&) { moveTo(position); });
    mover_.setRouteEndCallback([this] { onRouteFinished(); });
    mover_.setWaypointCallback([this](const std::string& message) {
        const std::string event = xmlvalues::valueOf(xmlvalues::toKeyValues(message), "event");
        if (!event.empty()) runEvent(event);
    });
}

// An unknown name is logged and gives kNoKind, which is 0.
int Unit::kindFromName(const std::string& name) {
    static const std::map<std::string, int> kinds = {{"creep", kCreep}, {"tower", kTower}, {"desant", kDesant},
                                                     {"hero", kHero},   {"bullet", kBullet}, {"base", kBase}};
    auto it = kinds.find(name);
    if (it != kinds.end()) return it->second;
    engine::log("unit: unknown unit type [" + name + "]");
    return kNoKind;
}

// The name is trimmed so that a part of an "allowtargets" list such as " sky" matches. An unknown
// name is logged and falls back to kEarth.
int Unit::layerFromName(const std::string& name) {
    static const std::map<std::string, int> layers = {{"earth", kEarth}, {"sky", kSky}, {"sea", kSea}, {"any", kAny}};
    auto it = layers.find(trimmed(name));
    if (it != layers.end()) return it->second;
    engine::log("unit: unknown layer [" + name + "]");
    return kEarth;
}

bool Unit::init(const std::string& folder, const std::string& file) {
    if (!engine::Node::init()) return false;
    // The health bar is created hidden before loading, so setHealth has a bar to update during the
    // load.
    if (IndicatorNode* bar = IndicatorNode::create()) {
        bar->setVisible(false);
        addChild(bar);
        healthBar_ = bar;
    }
    // A unit named inside a folder is named by a level or unit description: it stays inside.
    if (!folder.empty() && !xmlLoader::allowResourcePath(file)) return false;
    // Joins folder and file with one slash: "units" and "tower.xml" give "units/tower.xml". An
    // empty folder leaves the file name as given.
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += file;
    xmlnumbers::Source source(path);
    pugi::xml_document doc;
    if (!xmlLoader::readDescription(path, doc) || !doc.document_element()) {
        engine::log("unit: cannot load description [" + path + "]");
        return false;
    }
    // loadXmlEntity sets this flag when it sees the machine_unit tag. A missing tag is only
    // logged, and the load still succeeds.
    machineSeen_ = false;
    NodeExt::load(doc.document_element());
    if (!machineSeen_) engine::log("unit: description without machine_unit [" + path + "]");
    // The start state's entry work must see the loaded values.
    if (FiniteState::State* current = currentState()) start(current->getId());
    // The upgrade level and gear factors come after loading, so the gear scales the loaded radius,
    // damage and delays rather than the defaults.
    upgradeLevel_ = battle::upgradeLevels().towerUpgradeLevel(getName());
    applyGearFactors();
    return true;
}

// Called once from init. A second call would compound every multiplier.
void Unit::applyGearFactors() {
    const battle::GearFactors gear = battle::towerGear().factors(getName());
    effects_.damage *= gear.damage;
    effects_.fireRate *= gear.damage;
    effects_.iceRate *= gear.damage;
    effects_.electroRate *= gear.damage;
    radius_ *= gear.radius;
    // A speed factor of 2 halves both delays, for example readyFireDelay 1.0 becomes 0.5. A zero
    // or negative factor leaves the delays unchanged instead of dividing by it.
    if (gear.speed > 0) {
        readyFireDelay /= gear.speed;
        chargingDuration /= gear.speed;
    }
    effects_.crit += gear.critAdd;
    effects_.critvalue *= gear.critValue;
}

bool Unit::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "machine_unit") {
        machineSeen_ = true;
        MachineExt::load(element);
        return true;
    }
    if (tag == "effects") {
        effects_.load(element);
        return true;
    }
    if (tag == "mover") {
        mover_.load(element);
        return true;
    }
    if (tag == "extraproperties") {
        // A missing attribute reads as an empty text. A missing number takes the given fallback,
        // and a present but unreadable number is reported through realText.
        auto text = [&](const char* name) { return xmlLoader::macros::parse(element.attribute(name).value()); };
        auto number = [&](const char* name, float fallback) {
            pugi::xml_attribute a = element.attribute(name);
            return a ? xmlnumbers::realText(xmlLoader::macros::parse(a.value()), fallback, name, element) : fallback;
        };
        anchors_.electroPos = xmlvalues::toPoint(text("electro_pos"));
        anchors_.electroSize = text("electro_size");
        anchors_.electroScale = number("electro_scale", 1);
        anchors_.firePos = xmlvalues::toPoint(text("fire_pos"));
        anchors_.fireScale = number("fire_scale", 1);
        anchors_.freezingPos = xmlvalues::toPoint(text("freezing_pos"));
        anchors_.freezingScale = number("freezing_scale", 0.5f);
        return true;
    }
    // Only element children are skills; comments and text are skipped. A child that does not
    // create a skill is logged and dropped, and the rest keep description order.
    if (tag == "skills") {
        for (auto child : element.children()) {
            if (child.type() != pugi::node_element) continue;
            if (auto skill = UnitSkill::create(child)) skills_.push_back(skill);
            else engine::log(std::string("unit: skill [") + child.name() + "] skipped in [" + getName() + "]");
        }
        return true;
    }
    return NodeExt::loadXmlEntity(tag, element);
}

bool Unit::setProperty(int id, const std::string& value) {
    // Unit files are read before the unit has a name: the property alone then.
    auto named = [this](const char* property) {
        return getName().empty() ? std::string(property) : std::string(property) + " of " + getName();
    };
    // Set from a description: a bad number is reported with the element's line.
    const pugi::xml_node at = xmlLoader::elementBeingFilled();
    // Each number is read with the field's current value as the fallback.
    switch (id) {
    case kPropRadius: radius_ = xmlnumbers::realText(value, radius_, named("radius"), at); return true;
    // Health sets the base, full and current values together, so a unit starts at full health.
    case kPropHealth:
        baseHealth_ = fullHealth_ = health_ = xmlnumbers::realText(value, baseHealth_, named("health"), at);
        return true;
    // Both the default and the current speed are set, because update later recomputes the current
    // speed from the default.
    case kPropVelocity: {
        const float speed = xmlnumbers::realText(value, mover_.defaultSpeed(), named("velocity"), at);
        mover_.setDefaultSpeed(speed);
        mover_.setCurrentSpeed(speed);
        return true;
    }
    case kPropUnitType: kind_ = kindFromName(value); return true;
    case kPropEffectOnShoot: shotEffect_ = value; return true;
    case kPropLevel: level_ = xmlnumbers::integerText(value, level_, named("level"), at); return true;
    case kPropMaxLevel: maxLevel_ = xmlnumbers::integerText(value, maxLevel_, named("maxlevel"), at); return true;
    case kPropDamageBySector: damageBySector_ = xmlvalues::toBool(value); return true;
    case kPropSectorAngle: sectorAngle_ = xmlnumbers::realText(value, sectorAngle_, named("sectorangle"), at); return true;
    case kPropMaxTargets: maxTargets_ = xmlnumbers::integerText(value, maxTargets_, named("maxtargets"), at); return true;
    // An empty value means every layer (kAny) rather than the logged earth fallback.
    case kPropUnitLayer: layer_ = value.empty() ? kAny : layerFromName(value); return true;
    case kPropSoundOnMove: moveSound_ = value; return true;
    case kPropLifeCost: lifeCost_ = xmlnumbers::integerText(value, lifeCost_, named("lifecost"), at); return true;
    // "earth, sky" gives {kEarth, kSky}. Blank parts are skipped, and an empty value clears the
    // list.
    case kPropAllowTargets:
        allowedLayers_.clear();
        for (const std::string& part : split(value, ','))
            if (!trimmed(part).empty()) allowedLayers_.push_back(layerFromName(part));
        return true;
    // A rejected path keeps the previous bullet file and still counts as handled.
    case kPropBullet:
        // The file is the description's to name: it stays inside the resources.
        if (xmlLoader::allowResourcePath(value)) bulletFile_ = value;
        return true;
    case kPropAdditionalZ: additionalZOrder_ = xmlnumbers::integerText(value, additionalZOrder_, named("additionalZorder"), at); return true;
    case kPropPushEvent: {
        // An unknown name comes back as a placeholder event, which is logged instead of pushed.
        FiniteState::Event* event = eventByName(value);
        if (event->isPlaceholder()) engine::log("unit: unknown machine event [" + value + "]");
        else pushEvent(event->getId());
        return true;
    }
    case kPropAlwaysMove: alwaysMove = xmlvalues::toBool(value); return true;
    case kPropPairUnitName: pairUnitName_ = value; return true;
    case kPropName2: setName(value); return true;
    default: return NodeExt::setProperty(id, value);
    }
}

bool Unit::setProperty(const std::string& name, const std::string& value) {
    // "bullet_params3" targets shot 3. A suffix read below 0 (fallback -1) returns false. An index
    // of 64 or more is logged and consumed, so the base class never sees it.
    if (name.compare(0, kBulletParams.size(), kBulletParams) == 0) {
        const pugi::xml_node at = xmlLoader::elementBeingFilled();
        const int shot = xmlnumbers::integerText(name.substr(kBulletParams.size()), -1, name, at);
        if (shot < 0) return false;
        if (shot >= kMaxBulletShots) {
            const std::string unit = getName().empty() ? std::string() : " of [" + getName() + "]";
            engine::log(xmlnumbers::place(at) + ": " + name + unit + ": shot index is outside 0.." +
                        std::to_string(kMaxBulletShots - 1) + "; the property is ignored");
            return true;
        }
        parseBulletParams(shot, xmlLoader::macros::parse(value), at);
        return true;
    }
    return NodeExt::setProperty(name, value);
}

// Entries are separated by '|' and fields by ','. Only the first three fields (angle, number,
// point) are read, and entries with fewer are logged and skipped.
void Unit::parseBulletParams(int shot, const std::string& value, const pugi::xml_node& at) {
    for (const std::string& entry : split(value, '|')) {
        const std::vector<std::string> fields = split(entry, ',');
        if (fields.size() < 3) {
            engine::log(xmlnumbers::place(at) + ": unit: bullet_params entry [" + entry +
                        "] needs an angle, a number and a point");
            continue;
        }
        const int angle = xmlnumbers::integerText(fields[0], 0, "bullet_params angle", at);
        auto& offsets = bulletOffsets_[angle];
        auto& numbers = bulletNumbers_[angle];
        // Setting shot 2 for angle 90 grows both lists for that angle to three entries. Shots 0
        // and 1 stay default-valued until their own properties set them.
        if (int(offsets.size()) < shot + 1) offsets.resize(shot + 1);
        if (int(numbers.size()) < shot + 1) numbers.resize(shot + 1);
        numbers[shot] = xmlnumbers::realText(fields[1], 0, "bullet_params number", at);
        offsets[shot] = xmlvalues::toPoint(fields[2]);
    }
}

// An unknown angle, or one with no entries, gives a zero offset. A shot past the end falls back to
// entry 0: with two entries at an angle, shot 5 uses entry 0.
engine::Vec2 Unit::bulletOffset(int shot, int angle) const {
    auto it = bulletOffsets_.find(angle);
    if (it == bulletOffsets_.end() || it->second.empty()) return {};
    if (shot >= 0 && size_t(shot) < it->second.size()) return it->second[shot];
    return it->second[0];
}

// "push_event:open" gives a callback that pushes the "open" event. The name is resolved each time
// the callback runs, and an unknown name does nothing.
MenuCallback Unit::get_callback_by_description(const std::string& text) {
    static const std::string kPushEvent = "push_event:";
    if (text.compare(0, kPushEvent.size(), kPushEvent) == 0) {
        const std::string name = text.substr(kPushEvent.size());
        return [this, name](engine::Ref*) {
            FiniteState::Event* event = eventByName(name);
            if (!event->isPlaceholder()) pushEvent(event->getId());
        };
    }
    return NodeExt::get_callback_by_description(text);
}

void Unit::update(float dt) {
    if (!isNodeEnabled()) return;
    // Events and skills run in this step may drop the board's reference to the unit. The hold
    // keeps it alive until the step ends.
    engine::IntrusivePtr<Unit> hold(this);
    // An idle unit with targets turns toward its first target. Calling moveTo at the same position
    // refreshes its facing and rotation events.
    if (!isInState(kMove) && !isInState(kDeath) && !targets_.empty()) {
        mover_.setDirection((targets_.front()->getPosition() - getPosition()).normalized());
        moveTo(getPosition());
    }
    process();
    updateState(dt);
    if (alwaysMove) mover_.update(dt);
    countDownEffects(dt);

    // With a slow active, speed is the default times the clamped rate: rate 0.5 halves it. Once
    // the timer has run out, the rate resets to 1 and full speed returns.
    const float factor = effects_.velocityMoveTimeLeft > 0 ? std::max(effects_.velocityMoveRate, 0.0f) : 1.0f;
    if (effects_.velocityMoveTimeLeft <= 0) effects_.velocityMoveRate = 1;
    mover_.setCurrentSpeed(mover_.defaultSpeed() * factor);

    // The loss is rate times frame time: rate 10 over dt 0.1 takes 1 health.
    if (effects_.extendedDamageTimeLeft > 0) {
        const float loss = std::max(effects_.extendedDamageRate * dt, 0.0f);
        if (loss != 0) {
            setHealth(health_ - loss);
            onDamaged(loss);
        }
    } else {
        // The rate is zeroed when the time runs out, because applyEffects keeps the larger of the
        // old and new rates.
        effects_.extendedDamageRate = 0;
    }

    // A skill may add or drop skills of its owner (through events); walk a copy.
    const auto skills = skills_;
    for (const auto& skill : skills) skill->update(dt, this);
}

// The three timers never go below 0. When damage over time ends, the fire, ice and electro amounts
// built up by hits are cleared.
void Unit::countDownEffects(float dt) {
    for (float* left : {&effects_.extendedDamageTimeLeft, &effects_.velocityMoveTimeLeft, &effects_.armorLowTimeLeft})
        *left = std::max(*left - dt, 0.0f);
    if (effects_.extendedDamageTimeLeft <= 0) effects_.fire = effects_.ice = effects_.electro = 0;
}

void Unit::applyEffects(const EffectRecord& a) {
    EffectRecord& e = effects_;
    // An attacker with fireRate 4 and fireTime 2, against fireResist 2, adds 4 to fire.
    if (float add = a.fireTime * a.fireRate / e.fireResist; add > 0) e.fire += add;
    if (float add = a.iceRate * a.iceTime / e.iceResist; add > 0) e.ice += add;
    if (float add = a.electroRate * a.electroTime / e.electroResist; add > 0) e.electro += add;
    // The crit roll succeeds when the attacker's crit chance exceeds a random draw, and it scales
    // only the damage-over-time rate. With the example above and no ice or electro, the rate is 2
    // and the time 2.
    const float g = a.crit > battle::random01Exclusive() ? a.critvalue : 1.0f;
    const float rate = (std::max(a.fireRate / e.fireResist, 0.0f) + std::max(a.iceRate / e.iceResist, 0.0f) +
                        std::max(a.electroRate / e.electroResist, 0.0f)) * g;
    const float time = std::max(a.fireTime, 0.0f) + std::max(a.iceTime, 0.0f) + std::max(a.electroTime, 0.0f);
    // Effects do not stack: the stronger rate and the longer time win.
    e.extendedDamageTimeLeft = std::max(e.extendedDamageTimeLeft, time);
    e.extendedDamageRate = std::max(e.extendedDamageRate, rate);
    e.velocityMoveTimeLeft = std::max(e.velocityMoveTimeLeft, a.velocityTime);
    // The smaller speed rate wins, scaled by the target's moveResist. A target at 1 hit by
    // velocityRate 0.6 with moveResist 1 moves at 0.6. The result is clamped at 0.
    e.velocityMoveRate = std::max(std::min(e.velocityMoveRate, a.velocityRate * e.moveResist), 0.0f);
}

void Unit::applyDamage(Unit* attacker, float rate) {
    if (!attacker) return;
    engine::IntrusivePtr<Unit> hold(this);
    // The attacker is recorded before health changes, so setHealth can credit it with the kill.
    lastAttacker_ = attacker;
    applyEffects(attacker->effects());
    const EffectRecord& a = attacker->effects();
    // This roll is independent of the one in applyEffects, so a hit can crit on damage alone.
    const float g2 = a.crit > battle::random01Exclusive() ? a.critvalue : 1.0f;
    // Armor is a percentage: armor 25 against damage 40, no crit, rate 1, takes 30.
    const float loss = (1 - effects_.armor / 100) * a.damage * g2 * rate;
    setHealth(health_ - loss);
    if (loss != 0) onDamaged(loss);
    if (loss > 0) attacker->addDamageDealt(loss);
}

void Unit::setHealth(float value) {
    const float before = health_;
    health_ = value;
    const float fullByRate = healthRate_ * baseHealth_;
    if (healthBar_) {
        // The bar shows only while the unit is alive and below healthRate times base health.
        // Progress is measured against full health, and a zero full health is replaced by 1.
        healthBar_->setVisible(value > 0 && value < fullByRate);
        healthBar_->setProgress(value / (fullHealth_ != 0 ? fullHealth_ : 1));
    }
    // A kill is credited only when health crosses from positive to zero or below, so further hits
    // on a dead unit credit nothing.
    if (before > 0 && value <= 0 && lastAttacker_) lastAttacker_->addKill();
    // A listener may drop its own registration.
    auto listeners = healthListeners_;
    for (auto& [id, listener] : listeners) listener(value, fullByRate);
}

// Changing the rate also refills current health to the new full value.
void Unit::setHealthRate(float rate) {
    healthRate_ = rate;
    fullHealth_ = health_ = baseHealth_ * rate;
}

// The rate multiplies the current radius, so calls compound: 1.5 twice gives 2.25 times the
// radius, while radiusRate keeps only 1.5.
void Unit::setRadiusRate(float rate) {
    radiusRate_ = rate;
    radius_ *= rate;
}

void Unit::addDamageDealt(float amount) {
    if (battle::BattleField* field = battle::battleField()) field->recordDamage(this, amount);
}

// Each threshold event runs on the kill that reaches its exact count: 50, 150 and 300.
void Unit::addKill() {
    ++killCount_;
    if (killCount_ == 50) runEvent("fraglevel_1");
    else if (killCount_ == 150) runEvent("fraglevel_2");
    else if (killCount_ == 300) runEvent("fraglevel_3");
}

// The machine's single target is the first in the list, or null when the list is empty.
void Unit::setTargets(const Targets& targets) {
    targets_ = targets;
    setTarget(targets_.empty() ? nullptr : targets_.front().get());
}

void Unit::reset() {
    targets_.clear();
    lastAttacker_.reset();
    dropTarget();
    // Clearing the board is no death: leaving "death" here must not ask the board to remove us.
    resetting_ = true;
    start(kSleep);
    resetting_ = false;
}

void Unit::setFenceType(const std::string& type) {
    if (type == "wood") runEvent("buildWoodFence");
    else if (type == "stone") runEvent("buildStoneFence");
    else runEvent("buildEmptyFence");
    fenceType_ = type;
}

void Unit::moveTo(const engine::Vec2& position) {
    // Rotation events run only when the mover's angle changes. Turning from 90 to 45 runs
    // "on_rotate45", then "on_rotate_l". When facing is -1, any angle counts as a turn to the
    // right.
    const int angle = int(mover_.currentAngle());
    setPosition(position);
    if (angle != facing_) {
        const int d = angle - facing_;
        facing_ = angle;
        runEvent("on_rotate" + std::to_string(angle));
        runEvent(d < 0 ? "on_rotate_l" : "on_rotate_r");
    }
    updateZOrder(position.y);
}

void Unit::updateZOrder(float y) {
    // Larger y gives a lower z-order. Sky units get 9000 - y: at y 300 with additional 5, an earth
    // unit gets -295 and a sky unit 8705.
    setLocalZOrder(int(float(additionalZOrder_) + (layer_ == kSky ? 9000 - y : -y)));
}

// The stop is processed at once. The flag is set afterwards, so nothing run during processing can
// clear it first.
void Unit::onRouteFinished() {
    pushStop();
    process();
    finishedRoute_ = true;
}

void Unit::fire(int shot) {
    if (kind_ == kBullet) return;
    engine::IntrusivePtr<Unit> hold(this);
    // Shot 1 facing 90 runs "on_shoot", "on_shoot1", "on_shoot1_byangle90", then
    // "on_shoot_byangle90".
    const std::string i = std::to_string(shot), angle = std::to_string(facing_);
    runEvent("on_shoot");
    runEvent("on_shoot" + i);
    runEvent("on_shoot" + i + "_byangle" + angle);
    runEvent("on_shoot_byangle" + angle);

    // Targets are copied because the events and hits may change the unit's own list.
    const Targets targets = targets_;
    battle::BattleField* field = battle::battleField();
    if (!bulletFile_.empty()) {
        // The start point uses the mover's current angle to pick the offset, then lifts it by the
        // height offset. Each target gets its own bullet.
        const engine::Vec2 start =
            getPosition() + bulletOffset(shot, int(mover_.currentAngle())) + engine::Vec2(0, heightOffset_);
        for (const auto& target : targets) {
            engine::IntrusivePtr<Bullet> bullet = Bullet::create(bulletFile_, this, target.get(), start, 0);
            if (!bullet) continue;
            bullet->setKind(kTower);
            bullet->setLevel(level_);
            if (field) field->addUnit(bullet.get());
        }
        return;
    }
    for (const auto& target : targets) hitDirectly(target.get());
}

void Unit::hitDirectly(Unit* target) {
    battle::BattleField* field = battle::battleField();
    // With sector damage, the area hit over the board's units replaces the single hit on this
    // target.
    if (damageBySector_) {
        if (field) battle::damageArea(this, field->units(), field);
        return;
    }
    target->applyDamage(this, 1);
    if (target->health() <= 0) addKill();
    if (field) field->createShotEffect(this, target, shotEffect_);
}

void Unit::deathConsequences() {
    // The flag makes repeated calls do nothing, so "on_die" and the pair's death run only once.
    if (died_) return;
    died_ = true;
    runEvent("on_die");
    setHealth(0);
    if (pairUnitName_.empty()) return;
    if (battle::BattleField* field = battle::battleField()) {
        // Only the first other unit with the pair name loses its health. The loop stops there
        // because that death may change the board's list.
        for (const auto& entry : field->units()) {
            if (entry && entry.get() != this && entry->getName() == pairUnitName_) {
                engine::IntrusivePtr<Unit> pair = entry;  // its death may change the list
                pair->setHealth(0);
                break;
            }
        }
    }
}

void Unit::onSleep() { runEvent("on_sleep"); }
void Unit::onCocking() { runEvent("on_cocking"); }
void Unit::onRelaxation() { runEvent("on_relaxation"); }
void Unit::onReadyFire() { runEvent("on_readyfire"); }

void Unit::onCharging() {
    runEvent("on_charging");
    runEvent("on_charging_byangle" + std::to_string(mover_.currentAngle()));
}

void Unit::onWaitTarget() {
    const auto& angles = mover_.allowedAngles();
    // Picks one allowed angle at random, or 0 when none are allowed. The wait event is named after
    // it before the move is pushed.
    const unsigned value = angles.empty() ? 0 : angles[size_t(battle::randomInt()) % angles.size()];
    runEvent("on_waittarget");
    runEvent("on_waittarget_" + std::to_string(value));
    pushMove();
}

void Unit::onMove() {
    // Resetting facing to -1 makes the next moveTo run rotation events for whatever angle the
    // mover has.
    facing_ = -1;
    if (health_ <= 0) return;
    runEvent("on_move");
    // A unit told to walk on once its route has ended has nowhere to go: it stays
    // arrived, so the board still takes it off (a skill's "move" later in the same
    // step used to hide the arrival and leave the creep standing at the route's end).
    if (!mover_.remainingPoints().empty()) finishedRoute_ = false;
    if (!moveSound_.empty()) moveSoundId_ = AudioEngine::shared().playEffect(moveSound_, true);
}

// The move sound is stopped even for a dead unit, and the id returns to -1 so the sound is stopped
// only once.
void Unit::onStop() {
    if (health_ > 0) runEvent("on_stop");
    if (moveSoundId_ != -1) {
        AudioEngine::shared().stopEffect(moveSoundId_);
        moveSoundId_ = -1;
    }
    facing_ = -1;
}

// No-target is pushed before the death work, so the machine drops its target first.
void Unit::onDeath() {
    pushEvent(kNoTarget);
    deathConsequences();
}

void Unit::onDeathExit() {
    // A reset leaves "death" without running its finish event or removing the unit from the board.
    if (resetting_) return;
    runEvent("on_die_finish");
    if (battle::BattleField* field = battle::battleField()) field->removeDyingUnit(this);
}

void Unit::moveStep(float dt) { mover_.update(dt); }
