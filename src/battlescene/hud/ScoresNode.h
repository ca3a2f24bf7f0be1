#pragma once
// The battle's score strip: lives, gold, second gold and the wave counter,
// following the currencies and the wave generator while it lives.
#include <map>
#include <string>

#include "engine/Node.h"
#include "ml/xml/NodeExt.h"

class ScoresNode : public engine::Node, public NodeExt {
public:
    static constexpr int kCountTag = 1;
    static constexpr float kCountSeconds = 0.2f;

    static ScoresNode* create();
    ~ScoresNode() override;
    engine::Node* as_node_pointer() override { return this; }

    // The strip's reaction to a new amount of currency 0, 2 or 6.
    void showCurrency(int currency, int value);
    void showWaves(int current, int total);

protected:
    ScoresNode() = default;
    bool init() override;

private:
    std::map<int, int> shown_;
    bool subscribed_ = false;
};
