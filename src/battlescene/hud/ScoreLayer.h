#pragma once
// The currency strip of the screens around the battles: campaign currency
// (counting to each new amount), entry tickets, the time currency as minutes
// and seconds, and a button that opens the shop.
#include <string>

#include "engine/Layer.h"
#include "ml/xml/NodeExt.h"

class ScoreLayer : public engine::Layer, public NodeExt {
public:
    static constexpr int kCountTag = 1;
    static constexpr float kCountSeconds = 0.5f;

    static ScoreLayer* create(const std::string& path);
    ~ScoreLayer() override;
    engine::Node* as_node_pointer() override { return this; }

    // "2m 5s" for 125, "2m " for 120, "" for 0.
    static std::string timeText(int seconds);

    MenuCallback get_callback_by_description(const std::string& text) override;

protected:
    ScoreLayer() = default;
    bool initWith(const std::string& path);

private:
    void showGold(int value);
    void showFuel(int value);
    void showTime(int value);
    void openShop();

    int shownGold_ = 0;
    bool subscribed_ = false;
};
