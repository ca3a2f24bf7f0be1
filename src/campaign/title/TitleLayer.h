#pragma once
// The title screen: its description in the player's language (or the common
// one), the preloading of the pictures it lists behind a loading bar, then the
// campaign map. Coming back from the map shows its menu ("returned").
#include <string>
#include <vector>

#include "battlescene/loading/LayerLoader.h"
#include "ml/widgets/LayerExt.h"

class TitleLayer : public LayerExt {
public:
    static constexpr int kLoaderTag = 999;
    static TitleLayer* create();

    // The description the title reads for a language code.
    static std::string descriptionPath(const std::string& languageCode);
    // The atlas of the interface pictures (buttons, panels) every screen uses.
    static LayerLoader::Atlas interfaceAtlas();
    // Reads it at once, for starts that skip the title (previews, a level opened directly).
    static void preloadInterfaceAtlas();

    const std::vector<std::string>& getTextures() const { return textures_; }
    const std::vector<LayerLoader::Atlas>& getAtlases() const { return atlases_; }
    bool isLoaded() const { return loaded_; }

    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    MenuCallback get_callback_by_description(const std::string& text) override;
    void onEnter() override;

protected:
    TitleLayer() = default;
    bool init() override;

private:
    float actionDuration(const std::string& name, float fallback) const;
    void buildMenu();
    void startLoading();
    void loadingDone();
    void openMap();

    std::vector<std::string> textures_;
    std::vector<LayerLoader::Atlas> atlases_;
    bool loadingStarted_ = false;
    bool loaded_ = false;
    bool mapShown_ = false;
};
