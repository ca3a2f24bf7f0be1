#pragma once
// The action language of descriptions: texts such as
// Sequence[FadeIn[0.2],DelayTime[1],RemoveSelf[]] become engine actions.
#include <string>

#include "engine/Action.h"
#include "engine/IntrusivePtr.h"

namespace xmlLoader {

// A new action from a text, or empty (debug-logged) when it does not parse.
engine::IntrusivePtr<engine::Action> load_action(const std::string& text);
// The action held in the `value` attribute of a description file's root element.
engine::IntrusivePtr<engine::Action> load_action_file(const std::string& path);

} // namespace xmlLoader
