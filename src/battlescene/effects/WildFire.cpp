/*
 * Starts a groove and a rolling disc of flames beside a node, with settings taken from a four-row
 * direction table, and clears them after kLifetime. Both parts go into the parent next to the node
 * rather than into the node, so they stay where they started. A holder node keeps references to
 * both, and its delayed call removes them and then itself.
 */
#include "battlescene/effects/WildFire.h"

#include "battlescene/effects/ParticleFires.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"

namespace battlescene {

namespace {
// Below everything that stands on the ground there.
constexpr int kBehind = -1000;
constexpr int kFlameZ = 101;
const engine::Vec2 kFlamePosition(70, 102);
} // namespace

std::optional<WildFire::Direction> WildFire::direction(int degrees) {
    switch (degrees) {
    // grooveZ is +1 for 45 and 135, so the groove draws just above the node; for 225 and 315 it is
    // kBehind, so the groove goes under it.
    case 45: return Direction{{-3, 32}, -60, 1, 4, 1, {40, -50}, {80, -40}, 2, 2, 7, kBehind};
    case 135: return Direction{{3, 32}, -120, 1, 4, 1, {-40, -50}, {-80, -40}, 2, 2, 7, kBehind};
    case 225: return Direction{{3, 32}, 210, 0.5f, 4, kBehind, {-40, 0}, {-80, 40}, 1, 2, 7, kBehind};
    case 315: return Direction{{-3, 32}, -30, 0.5f, 4, kBehind, {40, 0}, {80, 40}, 1, 2, 7, kBehind};
    default: return std::nullopt;
    }
}

WildFire* WildFire::shoot(engine::Node* node, engine::Node* parent, int degrees) {
    const std::optional<Direction> row = direction(degrees);
    // A null node also returns nullptr, and nothing is added to the parent.
    if (!node || !parent || !row) return nullptr;
    const engine::Vec2 p = node->getPosition();
    const int z = node->getLocalZOrder();

    auto* holder = new WildFire();
    holder->autorelease();
    holder->groove_ = FireGroove::create(row->grooveAngle, row->grooveSpread, row->grooveBurn);
    holder->disc_ = FireCircle::create(row->discMove, row->discDelay, row->discMoveTime, row->discBurn);
    // If a part fails to create, it is left out; the holder still runs and clears whatever exists.
    if (holder->groove_) {
        holder->groove_->setPosition(p + row->grooveOffset);
        parent->addChild(holder->groove_.get(), z + row->grooveZ);
    }
    if (holder->disc_) {
        holder->disc_->setPosition(p + row->discOffset);
        holder->disc_->setGlobalZOrder(-1);
        parent->addChild(holder->disc_.get(), z + row->discZ);
    }
    // The holder must be attached for its delayed action to run, so it is added even when both
    // parts failed.
    parent->addChild(holder);
    holder->runAction(engine::Sequence::create(engine::DelayTime::create(kLifetime),
                                               engine::CallFunc::create([holder] { holder->clear(); })));
    return holder;
}

void WildFire::clear() {
    if (groove_) groove_->removeFromParent();
    if (disc_) disc_->removeFromParent();
    // The references are dropped after detaching; removeFromParent runs last, so nothing touches
    // members after the holder leaves its parent.
    groove_.reset();
    disc_.reset();
    removeFromParent();
}

void WildFire::burnOn(engine::Node* node) {
    if (!node) return;
    Fire* fire = Fire::create();
    if (!fire) return;
    // The flame is a child of the node, so it moves with the node, unlike the parts from shoot; no
    // removal is scheduled here.
    fire->setPosition(kFlamePosition);
    node->addChild(fire, kFlameZ);
}

} // namespace battlescene
