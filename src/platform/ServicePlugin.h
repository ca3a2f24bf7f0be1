#pragma once
// The game's door to platform services: advertising, a leaderboard, an offer
// wall, the store and web pages. This build has no outside services, so every
// request is answered locally, the way a platform would: later, on the main
// thread (through the director's scheduler), and logged as a local answer.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Singlton.h"
#include "platform/KeyValueStore.h"

// Answers still on their way when destroyInstance() runs are dropped with it.
class ServicePlugin : public engine::Singlton<ServicePlugin> {
public:

    // --- wiring (the launch sets these before init) --------------------------
    // The persistent keys; nullptr goes back to keys kept in memory. Not owned.
    void setKeyValueStore(KeyValueStore* store);
    KeyValueStore& keyValueStore() const { return *store_; }
    // Adds an amount to a currency and saves (the currency counter's job).
    using AddCurrency = std::function<void(int currency, int amount)>;
    void setAddCurrency(AddCurrency addCurrency) { addCurrency_ = std::move(addCurrency); }
    // Reconnects the leaderboard when it was connected in an earlier run.
    void init();

    // --- advertising ---------------------------------------------------------
    static constexpr const char* kAdNetwork = "local";
    static constexpr int kRewardedVideoReward = 1;
    static constexpr float kVideoStartDelay = 0.5f;
    static constexpr float kVideoFinishDelay = 1.0f;
    void showInterstitial();
    // Reports started, then finished, later on the main thread.
    void showRewardedVideo();
    void addRewardedVideoStartedListener(int id, std::function<void()> listener);
    void removeRewardedVideoStartedListener(int id);
    void addRewardedVideoFinishedListener(int id, std::function<void(bool success, int reward)> listener);
    void removeRewardedVideoFinishedListener(int id);

    // --- leaderboard ---------------------------------------------------------
    void setLeaderboardId(const std::string& id) { leaderboardId_ = id; }
    const std::string& leaderboardId() const { return leaderboardId_; }
    // The stored best becomes the larger of it and `value`.
    void submitRecord(int value);
    int record() const;
    // No leaderboard view here: shows "Current record: " and the stored best.
    void showLeaderboard();
    // Asks for a connection; the answer comes on the main thread.
    void connect();
    // What the service does once connected: remembered for the next start.
    void reportConnected();
    bool isConnected() const { return connected_; }

    // --- offer wall ----------------------------------------------------------
    void showOfferwall();
    // Locally there are never points waiting; tools and tests report some
    // through reportOfferwallPoints.
    void requestOfferwallPoints();
    void reportOfferwallPoints(int points);

    // --- store ---------------------------------------------------------------
    enum PurchaseResult { kPurchaseSuccess = 0, kPurchaseFailure = 1 };
    static constexpr float kPurchaseDelay = 0.3f;
    using PurchaseAnswer = std::function<void(int result, const std::string& productId)>;
    struct ProductDetails {
        std::string productId;
        std::string title;
        std::string description;
        std::string price;
    };
    using ProductDetailsAnswer = std::function<void(const ProductDetails& details)>;

    void setStoreId(const std::string& id) { storeId_ = id; }
    const std::string& storeId() const { return storeId_; }
    // The store identifier followed by the product's suffix (".gold1", ...).
    std::string productId(const std::string& suffix) const { return storeId_ + suffix; }
    // Every answer goes to this one listener.
    void setPurchaseAnswerListener(PurchaseAnswer listener) { purchaseAnswer_ = std::move(listener); }
    // Answers later with success, or with failure when purchases are set to fail.
    void purchase(const std::string& productId);
    void setPurchasesFail(bool fail) { purchasesFail_ = fail; }
    bool purchasesFail() const { return purchasesFail_; }
    // The program-wide mark of a purchase waiting for its answer; the shops set
    // it before asking, an answer clears it.
    static bool isPurchasePending();
    static void setPurchasePending(bool pending);
    // From the cache of earlier answers at once, otherwise answered later and cached.
    void requestProductDetails(const std::string& productId, ProductDetailsAnswer answer);

    // --- web pages -----------------------------------------------------------
    // Opens "website.url" from the executable's folder, when it is there.
    void openWebsite();
    // Addresses of "openurl:" callbacks.
    void openUrl(const std::string& address);
    // Where "website.url" is looked for (the executable's folder by default).
    void setExecutableFolder(const std::string& folder) { executableFolder_ = folder; }

    ~ServicePlugin();

private:
    friend class engine::Singlton<ServicePlugin>;
    ServicePlugin();
    // Runs `fn` on the main thread after `delay` seconds, unless this instance is gone by then.
    void later(float delay, std::function<void()> fn);
    void sendVideoEvent(bool started, bool finished);
    void deliverPurchase(const std::string& productId);
    static void openAddress(const std::string& address);

    std::unique_ptr<MemoryKeyValueStore> memoryStore_;
    KeyValueStore* store_ = nullptr;
    AddCurrency addCurrency_;
    std::shared_ptr<int> lifetime_;  // deferred answers hold it weakly
    unsigned nextDeferred_ = 0;

    // Listener lists: fired over a copy, so changes made while firing count afterwards.
    std::map<int, std::function<void()>> videoStarted_;
    std::map<int, std::function<void(bool, int)>> videoFinished_;

    std::string leaderboardId_ = "score";
    bool connected_ = false;

    std::string storeId_ = "com.velmarch.game";
    bool purchasesFail_ = false;
    PurchaseAnswer purchaseAnswer_;
    std::map<std::string, ProductDetails> productDetails_;

    std::string executableFolder_;
};
