#pragma once
// The screen between the map and a battle: a hint, a bar, the level's atlases
// loading in the background and the level's enemies counted; once the atlases
// are in, it builds the battle and gives way to it.
#include <map>
#include <string>
#include <vector>

#include "battlescene/loading/LayerLoader.h"
#include "engine/IntrusivePtr.h"
#include "engine/ProgressTimer.h"
#include "ml/widgets/SmartScene.h"
#include "ml/xml/NodeExt.h"

class LevelLoadingScene : public SmartScene, public NodeExt {
public:
    static constexpr const char* kDescription = "ini/levelloadingscene.xml";
    static constexpr int kLoaderTag = 999;
    // The wave template that stands for nine enemies per count.
    static constexpr const char* kNineFoldTemplate = "ini/maps/griego_part.xml";

    using EnemyCounts = std::map<std::string, int>;

    // nullptr only when the scene itself cannot be made; a level without files loads an empty battle.
    static LevelLoadingScene* create(int levelIndex, int gameMode);

    // The enemies the level's waves in the mode send, by unit name, with what those units spawn themselves.
    static EnemyCounts countEnemies(int levelIndex, int gameMode);
    // The hint shown for the counter: the counter itself when "advice<counter>" exists, else the
    // counter modulo "hintmax" (0 when that is below 1).
    static int hintIndex(int counter, const ParamCollection& params);

    engine::Node* as_node_pointer() override { return this; }
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    void update(float dt) override;

    int levelIndex() const { return levelIndex_; }
    int gameMode() const { return gameMode_; }
    const EnemyCounts& enemyCounts() const { return enemies_; }
    int creepTotal() const;
    const std::vector<LayerLoader::Atlas>& atlases() const { return atlases_; }
    const std::map<std::string, std::vector<LayerLoader::Atlas>>& optionalAtlases() const { return optional_; }
    // The atlases this level queued: the fixed ones and the bundles of its units.
    const std::vector<LayerLoader::Atlas>& queuedAtlases() const { return queued_; }
    LayerLoader* loader() const { return loader_.get(); }
    bool isReady() const { return ready_; }
    // Why the level cannot be played ("file:line: what"); empty when it can. A
    // refused level shows why and goes back to the map instead of its battle.
    const std::vector<std::string>& refusals() const { return refusals_; }
    static constexpr float kRefusalShowTime = 4;
    engine::ProgressTimer* getBar() const { return bar_.get(); }

protected:
    LevelLoadingScene() = default;
    bool initWithLevel(int levelIndex, int gameMode);

private:
    void addProgressBar();
    void loadDescription();
    void showHint();
    void queueAtlases();
    void startBattle();
    void showRefusal();

    int levelIndex_ = 0;
    int gameMode_ = 0;
    float elapsed_ = 0;
    bool ready_ = false;
    bool switched_ = false;
    engine::IntrusivePtr<engine::ProgressTimer> bar_;
    engine::IntrusivePtr<LayerLoader> loader_;
    std::vector<LayerLoader::Atlas> atlases_;
    std::map<std::string, std::vector<LayerLoader::Atlas>> optional_;
    std::vector<LayerLoader::Atlas> queued_;
    EnemyCounts enemies_;
    std::vector<std::string> refusals_;
};
