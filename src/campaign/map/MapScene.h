#pragma once
// The campaign map screen: the map layer, the currency strip over it, and
// the rate prompt on the entries its rule picks.
#include <functional>

#include "engine/IntrusivePtr.h"
#include "ml/widgets/LayerExt.h"
#include "ml/widgets/SmartScene.h"

class MapLayer;
class ScoreLayer;

class MapScene : public SmartScene {
public:
    static constexpr const char* kCurrencyStrip = "ini/scores_map.xml";
    // A visit counts for the rate prompt's rule; the map rebuilt in place (for a new
    // language) is no visit and never brings the prompt.
    enum class Entry { Visit, Rebuild };
    static MapScene* create(Entry entry = Entry::Visit);

    // On every entry, the daily award (when it comes) may push its layer; unset, nothing happens.
    using EntryHook = std::function<void(MapScene& scene)>;
    static void setDailyAwardHook(EntryHook hook);

    MapLayer* getMapLayer() const { return map_.get(); }
    ScoreLayer* getCurrencyStrip() const { return strip_.get(); }
    // The strip's texts "scores_<k>" show the amounts (the strip follows its own three itself).
    void refreshCurrencies();

    void onEnter() override;
    void onExit() override;
    void onLevelPopped(engine::Layer* leavingLayer) override;

protected:
    MapScene() = default;
    bool initMap(Entry entry);

private:
    engine::IntrusivePtr<MapLayer> map_;
    engine::IntrusivePtr<ScoreLayer> strip_;
};
