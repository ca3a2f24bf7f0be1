/*
 * Splits the path at each "/" and walks the parts from start, giving null as soon as a step has no
 * node; an empty path returns start itself.
 */
#include "ml/xml/NodePath.h"

#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"

engine::Node* getNodeByPath(engine::Node* start, const std::string& path) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos) {
            std::string last = path.substr(from);
            if (!last.empty()) parts.push_back(last);  // a trailing "/" adds no part
            break;
        }
        parts.push_back(path.substr(from, slash - from));
        from = slash + 1;
    }
    // "/a/b" splits into "", "a", "b"; the leading empty part is the one that reaches the scene.
    const bool absolute = !path.empty() && path[0] == '/';
    engine::Node* node = start;
    for (const std::string& part : parts) {
        if (!node) return nullptr;
        if (part == "..") {
            node = node->getParent();
        } else if (part == ".") {
            // stays
        } else if (part.empty() && absolute) {
            engine::Scene* scene = node->getScene();
            node = scene ? static_cast<engine::Node*>(scene) : engine::Director::getInstance()->getRunningScene();
        } else {
            engine::Node* found = nullptr;
            for (auto& child : node->getChildren()) {
                if (child->getName() == part) { found = child.get(); break; }
            }
            node = found;
        }
    }
    return node;
}
