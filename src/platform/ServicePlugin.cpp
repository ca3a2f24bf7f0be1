/*
 * Implements the locally answered leaderboard, offer wall and web pages of ServicePlugin. Every
 * persistent value goes through store_, which points at the owned memory store until
 * setKeyValueStore installs another, and goes back to it on nullptr. Deferred answers go through
 * later, which schedules a one-shot callback on the director's scheduler. That callback is skipped
 * if lifetime_ has been freed by then, so connect, including the one in init, reaches
 * reportConnected on a later frame. Records are kept per leaderboard by appending its id to the
 * record key.
 */
#include "platform/ServicePlugin.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace fs = std::filesystem;

namespace {
// These strings are the stored key names; values already stored stay under the exact spelling used
// here.
const std::string kRecordKey = "PlayServises_Leaderboard_record";
const std::string kConnectedKey = "playServesesIsWasConnected";
const std::string kOfferwallKey = "tappoints";
constexpr int kOfferwallCurrency = 1;

// from_chars leaves value at 0 when no digits start the text, so a missing or unreadable record
// reads as 0. Trailing characters are ignored, so "12ab" reads as 12.
int parseInt(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string folderOfExecutable() {
    std::error_code ec;
    // /proc/self/exe is a Linux procfs link. Where it cannot be read, the folder stays empty and
    // openWebsite only logs.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}
}  // namespace

// memoryStore_ is declared before store_, so it already exists when store_ takes its address.
ServicePlugin::ServicePlugin()
    : memoryStore_(std::make_unique<MemoryKeyValueStore>()),
      store_(memoryStore_.get()),
      lifetime_(std::make_shared<int>(0)),
      executableFolder_(folderOfExecutable()) {}

ServicePlugin::~ServicePlugin() = default;

void ServicePlugin::setKeyValueStore(KeyValueStore* store) { store_ = store ? store : memoryStore_.get(); }

void ServicePlugin::init() {
    if (store_->get(kConnectedKey) == "yes") connect();
}

void ServicePlugin::later(float delay, std::function<void()> fn) {
    // The callback holds only a weak reference, so once the instance is destroyed and lifetime_ is
    // freed, the answer is skipped. lifetime_.get() is the scheduler target, and each answer gets
    // its own key from nextDeferred_.
    std::weak_ptr<int> alive = lifetime_;
    engine::Director::getInstance()->getScheduler()->scheduleOnce(
        [alive, fn = std::move(fn)](float) {
            if (!alive.expired()) fn();
        },
        lifetime_.get(), delay, "service_answer_" + std::to_string(nextDeferred_++));
}

// --- leaderboard --------------------------------------------------------------

int ServicePlugin::record() const { return parseInt(store_->get(kRecordKey + leaderboardId_, "0")); }

void ServicePlugin::submitRecord(int value) {
    // Equal or lower values are ignored: with 120 stored, submitting 120 changes nothing and 121
    // replaces it. save() is not called here.
    if (value <= record()) return;
    store_->set(kRecordKey + leaderboardId_, std::to_string(value));
    engine::debugLog("leaderboard record " + std::to_string(value) + " kept locally");
}

void ServicePlugin::showLeaderboard() {
    std::string text = "Current record: " + std::to_string(record());
    engine::debugLog("leaderboard: no leaderboard view, answered locally");
    // Without an application, the text goes to the info log instead.
    if (auto* application = engine::Application::getInstance()) application->messageBox("Leaderboard", text);
    else engine::infoLog(text);
}

void ServicePlugin::connect() {
    // A local service is always reachable: it reports the connection on the next frame.
    later(0, [this] { reportConnected(); });
}

void ServicePlugin::reportConnected() {
    // Stores and saves "yes" so that init in the next run reconnects.
    connected_ = true;
    store_->set(kConnectedKey, "yes");
    store_->save();
    engine::debugLog("leaderboard: connected (answered locally)");
}

// --- offer wall ----------------------------------------------------------------

void ServicePlugin::showOfferwall() { engine::debugLog("offer wall: no offers in this build (answered locally)"); }

void ServicePlugin::requestOfferwallPoints() { engine::debugLog("offer wall: no points pending (answered locally)"); }

void ServicePlugin::reportOfferwallPoints(int points) {
    // Zero and negative amounts are ignored.
    if (points <= 0) return;
    // The stored value is the latest amount and replaces an earlier one rather than adding to it.
    store_->set(kOfferwallKey, std::to_string(points));
    engine::debugLog("offer wall: " + std::to_string(points) + " points");
    // With an addCurrency callback the save is left to it; without one, the store is saved here.
    if (addCurrency_) addCurrency_(kOfferwallCurrency, points);
    else store_->save();
}

// --- web pages -------------------------------------------------------------------

void ServicePlugin::openAddress(const std::string& address) {
    if (auto* application = engine::Application::getInstance()) application->openURL(address);
    else engine::log("no application to open an address [" + address + "]");
}

void ServicePlugin::openWebsite() {
    std::error_code ec;
    fs::path file = fs::path(executableFolder_) / "website.url";
    // An empty folder counts as missing. Any error from the file check just makes it false.
    if (executableFolder_.empty() || !fs::is_regular_file(file, ec)) {
        engine::log("no web site file [" + file.string() + "]");
        return;
    }
    // The file's path is handed to openURL, not its contents.
    openAddress(file.string());
}

void ServicePlugin::openUrl(const std::string& address) {
    // An empty address does nothing, not even a log line.
    if (address.empty()) return;
    openAddress(address);
}
