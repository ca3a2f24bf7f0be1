#pragma once
// The hero button of a battle: the hero's face (prefix + "_1.png", and
// prefix + "_0.png" while he lies fallen) with his health bar under it. A
// click selects the hero as a tap on him does; selecting runs the hero's
// "onselect" and "ondeselect" events.
#include <string>

#include "engine/IntrusivePtr.h"
#include "ml/widgets/mlMenuItem.h"

class Unit;
namespace engine {
class Node;
class ProgressTimer;
}

class HeroIcon : public mlMenuItem {
public:
    // The hero's health listener id for the button.
    static constexpr int kHealthListener = 272;

    static HeroIcon* create(const std::string& prefix, const MenuCallback& activate);
    ~HeroIcon() override;

    void setHero(Unit* hero);
    Unit* hero() const { return hero_.get(); }
    void setSelected(bool selected);
    float barPercentage() const;

protected:
    HeroIcon() = default;
    bool initWithPrefix(const std::string& prefix, const MenuCallback& activate);

private:
    void healthChanged(float health, float fullHealth);

    engine::IntrusivePtr<Unit> hero_;
    engine::IntrusivePtr<engine::ProgressTimer> bar_;
    engine::IntrusivePtr<engine::Node> barHolder_;
};
