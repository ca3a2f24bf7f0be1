// Advertising: no ad network in this build; the shows are simulated with the
// events and the timing a network would give.
#include "platform/ServicePlugin.h"

#include "engine/Log.h"
#include "platform/mlStatistic.h"

void ServicePlugin::showInterstitial() {
    mlStatistic::shared().accumulate("ad_interstitial", {{"ad", kAdNetwork}}, true);
    engine::debugLog("interstitial shown (answered locally)");
}

void ServicePlugin::sendVideoEvent(bool started, bool finished) {
    mlStatistic::shared().accumulate("ad_rewardervideo",
                                     {{"ad", kAdNetwork},
                                      {"started", started ? "yes" : "no"},
                                      {"finished", finished ? "yes" : "no"}},
                                     true);
}

// The not-started event is sent at once. Start and finish are both scheduled from this moment, at
// 0.5 s and 1.0 s, so finish comes 0.5 s after start. Each call schedules its own pair.
void ServicePlugin::showRewardedVideo() {
    sendVideoEvent(false, false);
    later(kVideoStartDelay, [this] {
        sendVideoEvent(true, false);
        engine::debugLog("rewarded video started (answered locally)");
        // Listeners run over a copy, so a listener that adds or removes listeners affects only
        // later events.
        auto listeners = videoStarted_;
        for (auto& [id, listener] : listeners) listener();
    });
    later(kVideoFinishDelay, [this] {
        sendVideoEvent(true, true);
        engine::debugLog("rewarded video finished, reward " + std::to_string(kRewardedVideoReward) +
                    " (answered locally)");
        auto listeners = videoFinished_;
        // Every finish reports success with kRewardedVideoReward.
        for (auto& [id, listener] : listeners) listener(true, kRewardedVideoReward);
    });
}

void ServicePlugin::addRewardedVideoStartedListener(int id, std::function<void()> listener) {
    // An empty function is not stored. A listener with the same id is replaced.
    if (listener) videoStarted_[id] = std::move(listener);
}

void ServicePlugin::removeRewardedVideoStartedListener(int id) { videoStarted_.erase(id); }

void ServicePlugin::addRewardedVideoFinishedListener(int id, std::function<void(bool, int)> listener) {
    if (listener) videoFinished_[id] = std::move(listener);
}

void ServicePlugin::removeRewardedVideoFinishedListener(int id) { videoFinished_.erase(id); }
