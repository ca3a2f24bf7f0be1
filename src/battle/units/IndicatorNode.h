#pragma once
// The health bar: a green foreground over a red background with a dark edge,
// shown while the unit is hurt. Its size is the node's content size (the unit
// description may give one with "size", and places it with "pos"); 36 x 5 by
// default. While an IndicatorBatch is active every bar hands it its quads, so
// all the bars of a frame are drawn in one call instead of breaking the units'
// batches between two creeps.
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

class IndicatorNode : public engine::Node {
public:
    static constexpr float kDefaultWidth = 36, kDefaultHeight = 5;
    static constexpr float kEdge = 1;

    // Null (and logged) when the bar image is missing.
    static IndicatorNode* create();
    // 0..1 of the bar's width.
    void setProgress(float fraction);
    float progress() const { return progress_; }
    engine::Sprite* foreground() const { return foreground_; }
    void setContentSize(const engine::Size& size) override;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform, bool parentDirty) override;

protected:
    bool init() override;

private:
    void layout();

    engine::Sprite* edge_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* foreground_ = nullptr;
    float progress_ = 1;
};

// Collects the bars visited in a frame and draws them where it stands in the
// tree (the battle puts it above every unit): one quad list, one texture.
class IndicatorBatch : public engine::Node {
public:
    static IndicatorBatch* create();
    ~IndicatorBatch() override;
    // The batch the bars hand their quads to, or null (they then draw themselves).
    static IndicatorBatch* active();
    void add(engine::Texture* texture, engine::BlendMode blend, const engine::Vertex (&quad)[4]);
    size_t pending() const { return quads_.size(); }
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform) override;
    void onEnter() override;
    void onExit() override;

private:
    struct Quad {
        engine::Texture* texture;
        engine::BlendMode blend;
        engine::Vertex v[4];
    };
    std::vector<Quad> quads_;
};
