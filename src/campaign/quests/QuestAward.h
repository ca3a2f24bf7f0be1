#pragma once
// What a quest (or a chest) gives: "award" pays crystals, gold and silver;
// "awardgear" gives one gear item. Made by the factory from `award`
// elements by their type name. The doubling flag starts on: an "award" read
// while it is on pays twice its amounts.
#include <string>

#include <pugixml.hpp>

#include "engine/Ref.h"

class QuestAward : public engine::Ref {
public:
    static QuestAward* create();

    virtual void load(const pugi::xml_node& element);
    // Whether give() would succeed now.
    virtual bool canGive() const { return true; }
    // Pays; false when it cannot be given now (nothing was given then).
    virtual bool give();
    // The number shown: the first non-zero of crystal, gold and silver.
    virtual int amount() const;
    // The currency of that number: 1 crystal, 6 gold, 0 silver.
    virtual int currency() const;
    virtual bool doubling() const { return doubling_; }
    virtual void setDoubling(bool doubling) { doubling_ = doubling; }

    virtual bool isGear() const { return false; }
    int crystal() const { return crystal_; }
    int gold() const { return gold_; }
    int silver() const { return silver_; }

protected:
    QuestAward() = default;

private:
    int crystal_ = 0, gold_ = 0, silver_ = 0;
    bool doubling_ = true;
};

class QuestAwardGear : public QuestAward {
public:
    static QuestAwardGear* create();

    void load(const pugi::xml_node& element) override;
    // When the item stacks or a place is free.
    bool canGive() const override;
    // One item; without room the player is asked to make some and nothing is given.
    bool give() override;
    int amount() const override { return count_; }
    int currency() const override { return 0; }
    bool isGear() const override { return true; }

    const std::string& name() const { return name_; }
    unsigned level() const { return level_; }

private:
    QuestAwardGear() = default;
    std::string name_;
    unsigned level_ = 0;
    int count_ = 1;
};
