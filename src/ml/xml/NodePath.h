#pragma once
#include <string>

#include "engine/Node.h"

// Walks a "/"-separated path of child names from `start`: ".." is the parent,
// "." the node itself, a leading "/" the scene. Empty when a step finds nothing.
engine::Node* getNodeByPath(engine::Node* start, const std::string& path);
