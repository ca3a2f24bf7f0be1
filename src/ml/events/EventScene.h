#pragma once
// Changes the running scene: "push" and "replace" build the scene named by
// `scene` through the application's scene builder, "pop" pops the stack.
#include <functional>
#include <string>

#include "engine/Scene.h"
#include "ml/events/EventBase.h"

class EventScene : public EventBase {
public:
    // Builds a scene by name (autoreleased), or nullptr for names it does not know.
    using SceneBuilder = std::function<engine::Scene*(const std::string& name)>;
    // The application installs it at start-up; without one nothing can be built.
    static void setSceneBuilder(SceneBuilder builder);
    static const SceneBuilder& sceneBuilder();

    static EventScene* create();

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    std::string action_;
    std::string scene_;
};
