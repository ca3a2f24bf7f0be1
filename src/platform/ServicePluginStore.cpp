// The store: an offline build has no payment, and the shops must still be
// playable end to end, so purchases succeed unless they are set to fail.
#include "platform/ServicePlugin.h"

#include "engine/Log.h"

namespace {
bool purchasePending = false;
}

bool ServicePlugin::isPurchasePending() { return purchasePending; }

void ServicePlugin::setPurchasePending(bool pending) { purchasePending = pending; }

void ServicePlugin::purchase(const std::string& productId) {
    engine::debugLog("purchase requested [" + productId + "]");
    later(kPurchaseDelay, [this, productId] { deliverPurchase(productId); });
}

void ServicePlugin::deliverPurchase(const std::string& productId) {
    int result = purchasesFail_ ? kPurchaseFailure : kPurchaseSuccess;
    setPurchasePending(false);
    engine::log(std::string("purchase ") + (result == kPurchaseSuccess ? "succeeded" : "failed") +
                " (answered locally) [" + productId + "]");
    if (!purchaseAnswer_) {
        engine::log("no purchase answer listener [" + productId + "]");
        return;
    }
    auto answer = purchaseAnswer_;  // the listener may replace itself
    answer(result, productId);
}

void ServicePlugin::requestProductDetails(const std::string& productId, ProductDetailsAnswer answer) {
    if (!answer) return;
    if (auto it = productDetails_.find(productId); it != productDetails_.end()) {
        answer(it->second);
        return;
    }
    later(kPurchaseDelay, [this, productId, answer = std::move(answer)] {
        auto [it, inserted] = productDetails_.try_emplace(
            productId, ProductDetails{productId, productId, productId, "free (offline build)"});
        engine::debugLog("product details (answered locally) [" + productId + "]");
        answer(it->second);
    });
}
