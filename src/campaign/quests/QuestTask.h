#pragma once
// The tasks of a quest, made by the factory from the quest file's `task`
// elements by their type name. Each says how far it is (current, target) and
// whether it is done; only the gear task does anything when its quest starts.
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/Ref.h"

class QuestTask : public engine::Ref {
public:
    struct Progress {
        int current = 0;
        int target = 0;
    };

    // Once, when the quest is activated.
    virtual void start() {}
    virtual void load(const pugi::xml_node& element) = 0;
    virtual bool isDone() const { return progress().current >= progress().target; }
    virtual Progress progress() const = 0;
};

// "complitelevels": levels below "level_passed" with at least `stars` normal stars.
class QuestTaskComliteLevels : public QuestTask {
public:
    static QuestTaskComliteLevels* create();
    void load(const pugi::xml_node& element) override;
    Progress progress() const override;

private:
    int count_ = 0, stars_ = 0;
};

// "equipment": every listed tower type wears every listed gear entry (kind, lowest level).
class QuestTaskEquipment : public QuestTask {
public:
    struct Entry {
        std::string kind;
        unsigned level = 0;
    };
    static QuestTaskEquipment* create();
    void load(const pugi::xml_node& element) override;
    Progress progress() const override;
    // "power:3,rate" -> (power, 3), (rate, 0).
    static std::vector<Entry> parseGears(const std::string& text);

private:
    std::vector<std::string> towers_;
    std::vector<Entry> gears_;
};

// "gear": gear found ("find") or upgraded ("upgrade") since the quest started.
class QuestTaskGear : public QuestTask {
public:
    static constexpr int kTopLevel = 9;
    static QuestTaskGear* create();
    void start() override;
    void load(const pugi::xml_node& element) override;
    Progress progress() const override;

private:
    std::string prefix() const;
    std::vector<std::string> counterKeys() const;
    std::string event_ = "find", name_;
    int level_ = 0, count_ = 0;
};

// "towerupgrade": the highest level a tower of that type reached in battle.
class QuestTaskTowerUpgrade : public QuestTask {
public:
    static QuestTaskTowerUpgrade* create();
    void load(const pugi::xml_node& element) override;
    Progress progress() const override;

private:
    std::string tower_;
    int level_ = 0;
};

// "lumberjack": decorations cleared by touch in battle.
class QuestTaskLumberjack : public QuestTask {
public:
    static QuestTaskLumberjack* create();
    void load(const pugi::xml_node& element) override;
    Progress progress() const override;

private:
    int count_ = 0;
};
