#pragma once
// One quest of the tree, read from "ini/quests/<name>.xml": what its map icon
// and detail window are made of, its tasks and its awards. A quest is
// activated once (its tasks start then), complete when every task is done,
// and rewarded once its awards were collected; each step is kept in the store.
#include <string>
#include <vector>

#include "campaign/quests/QuestAward.h"
#include "campaign/quests/QuestTask.h"
#include "engine/IntrusivePtr.h"
#include "engine/Ref.h"

class Quest : public engine::Ref {
public:
    static constexpr const char* kFolder = "ini/quests/";

    // Reads the quest's file; a missing file gives a quest without tasks and awards.
    static Quest* create(const std::string& name);
    static std::string filePath(const std::string& name) { return kFolder + name + ".xml"; }

    const std::string& name() const { return name_; }
    const std::string& iconPath() const { return iconPath_; }
    const std::string& descPath() const { return descPath_; }
    const std::vector<std::string>& awardsIcons() const { return awardsIcons_; }
    const std::string& caption() const { return caption_; }
    const std::string& desc() const { return desc_; }
    const std::string& character() const { return character_; }
    bool showProgress() const { return showProgress_; }
    const std::vector<engine::IntrusivePtr<QuestTask>>& tasks() const { return tasks_; }
    const std::vector<engine::IntrusivePtr<QuestAward>>& awards() const { return awards_; }

    // Marks the quest activated and starts its tasks, once (saved).
    void activate();
    bool isActivated() const;
    // Activated and every task done; the first time also marks it complete
    // (with the level it was completed on) and says so to the statistics.
    bool isComplete();
    // Gives every award, all or none, and marks the quest rewarded in the same
    // save; false (nothing given, nothing marked) when one cannot be given.
    bool giveAward();
    bool isAwardReceived() const { return received_; }

    // Sums of the tasks' current values and targets, as the last isComplete() found them.
    int progressCurrent() const { return current_; }
    int progressTarget() const { return target_; }

private:
    explicit Quest(std::string name) : name_(std::move(name)) {}
    void load();

    std::string name_;
    std::string iconPath_, descPath_, caption_, desc_, character_;
    std::vector<std::string> awardsIcons_;
    bool showProgress_ = true;
    std::vector<engine::IntrusivePtr<QuestTask>> tasks_;
    std::vector<engine::IntrusivePtr<QuestAward>> awards_;
    bool received_ = false;
    int current_ = 0, target_ = 0;
};
