/*
 * Loads a quest from its file and moves it through activation, completion and reward, keeping each
 * step in UserData under keys made from the quest's name. Tasks and awards are built by the shared
 * Factory from each element's type and load their own attributes. Unknown types are logged and
 * left out. isComplete recomputes the progress sums on every call, and giveAward checks every
 * award before giving any.
 */
#include "campaign/quests/Quest.h"

#include <sstream>

#include "campaign/awards/Collection.h"
#include "engine/Log.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"
#include "ml/xml/Factory.h"
#include "ml/xml/Loader.h"
#include "ml/xml/NumberAttributes.h"

namespace {
std::vector<std::string> splitIcons(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, ',')) out.push_back(piece);
    return out;
}

// The element's `type` made by the factory, when it is of the wanted kind.
template <class T>
engine::IntrusivePtr<T> build(const pugi::xml_node& element) {
    const std::string type = element.attribute("type").as_string();
    // An unregistered type is not built at all, and a registered one of the wrong kind fails the
    // cast; both give null.
    engine::IntrusivePtr<engine::Ref> made = Factory::shared().isRegistered(type) ? Factory::shared().build(type) : nullptr;
    engine::IntrusivePtr<T> typed(dynamic_cast<T*>(made.get()));
    if (!typed)
        engine::log("quest: " + std::string(element.name()) + " of unknown type \"" + type + "\" skipped [" +
                    xmlnumbers::place(element) + "]");
    return typed;
}
}

Quest* Quest::create(const std::string& name) {
    auto* quest = new Quest(name);
    // Autoreleased before loading, so a quest whose file fails still comes back usable.
    quest->autorelease();
    quest->load();
    return quest;
}

void Quest::load() {
    // Read before the file, so the reward mark holds even when the file is missing.
    received_ = UserData::shared().getBool(progress::questAwardReceived(name_));
    const std::string path = filePath(name_);
    pugi::xml_document doc;
    if (!descriptionExists(path) || !xmlLoader::readDescription(path, doc)) {
        engine::log("quest: file not found or unreadable [" + path + "]; the quest has no tasks and no awards");
        return;
    }
    xmlnumbers::Source source(path);
    const pugi::xml_node root = doc.document_element();
    iconPath_ = root.attribute("iconpath").as_string();
    descPath_ = root.attribute("descpath").as_string();
    awardsIcons_ = splitIcons(root.attribute("awardsicons").as_string());
    caption_ = root.attribute("caption").as_string();
    desc_ = root.attribute("desc").as_string();
    character_ = root.attribute("character").as_string();
    // Without the attribute, progress is shown.
    showProgress_ = root.attribute("showprogress").as_bool(true);
    for (const pugi::xml_node& element : root.children("task")) {
        auto task = build<QuestTask>(element);
        if (!task) continue;
        task->load(element);
        tasks_.push_back(task);
    }
    for (const pugi::xml_node& element : root.children("award")) {
        auto award = build<QuestAward>(element);
        if (!award) continue;
        award->load(element);
        awards_.push_back(award);
    }
}

bool Quest::isActivated() const { return UserData::shared().getBool(progress::questActivated(name_)); }

void Quest::activate() {
    // A second call changes nothing and does not restart the tasks.
    if (isActivated()) return;
    UserData& store = UserData::shared();
    UserData::SaveTogether together;
    store.setBool(progress::questActivated(name_), true);
    for (auto& task : tasks_) task->start();
    store.save();
}

bool Quest::isComplete() {
    if (!isActivated()) return false;
    // Reset on each call, so the sums show only the latest state.
    current_ = target_ = 0;
    bool done = true;
    for (auto& task : tasks_) {
        const QuestTask::Progress progress = task->progress();
        current_ += progress.current;
        target_ += progress.target;
        // isDone is evaluated first, so every task is asked even after one is not done. For
        // example, tasks at 3 of 5 and 2 of 2 give 5 of 7 and a result of false.
        done = task->isDone() && done;
    }
    // A quest without tasks counts as done once it is activated.
    if (!done) return false;
    UserData& store = UserData::shared();
    if (!store.getBool(progress::questCompleted(name_))) {
        Collection::shared().questCompleted(name_);
        store.setBool(progress::questCompleted(name_), true);
    }
    // 0 means not yet recorded, so the level is written once and later completions keep it.
    if (store.getInt(progress::questCompletedOnLevel(name_), 0) == 0)
        store.setInt(progress::questCompletedOnLevel(name_), store.levelPassed());
    return true;
}

bool Quest::giveAward() {
    // Already rewarded: this returns success again, and the statistics are not told a second time.
    if (received_) return true;
    bool ok = true;
    // All or nothing: an award given while another cannot be would be given again on the next try.
    for (auto& award : awards_)
        if (!award->canGive()) {
            // For a gear award this asks for room and gives nothing.
            award->give();  // asks the player to make room
            ok = false;
            break;
        }
    if (ok) {
        UserData& store = UserData::shared();
        UserData::SaveTogether together;  // paid and marked in one save, or neither
        // give runs for every award even after one returns false, and the mark is set only when
        // all of them succeeded.
        for (auto& award : awards_) ok = award->give() && ok;
        if (ok) {
            store.setBool(progress::questAwardReceived(name_), true);
            store.save();
            received_ = true;
        }
    }
    // Reported on each attempt that gets this far, whether or not the awards went out, with the
    // completion level or 0.
    Collection::shared().questAward(name_, UserData::shared().getInt(progress::questCompletedOnLevel(name_), 0));
    return ok;
}
