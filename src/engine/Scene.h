#pragma once
#include "engine/Node.h"

namespace engine {

// The root of what is on screen; covers the design area.
class Scene : public Node {
public:
    static Scene* create();

protected:
    Scene() = default;
    bool init() override;
};

} // namespace engine
