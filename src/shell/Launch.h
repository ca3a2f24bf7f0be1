#pragma once
// The game's start, in its fixed order: the store, the search paths with the
// language folder, the macro table, the game's types, the process-wide
// services and their connections; then the first scene. The game and the
// description previewer both start through here, so they never differ.
#include <string>

namespace engine { class Scene; }

namespace shell {

struct LaunchOptions {
    std::string executableFolder;  // where the platform services look for their files
    bool purchasesFail = false;    // every purchase answers with a failure (testing shops)
};

// Steps 1 to 5. Safe to run again (each step replaces what it set).
void launchSequence(const LaunchOptions& options = {});
// Whether the sequence ran in this process.
bool isLaunched();

// "mobile", the current language's folder (when one is chosen), then the resource root.
void applySearchPaths();
// The pairs of ini/sounds.xml, the built-in sound and platform entries over
// them, and "fullscreen" from the player's choice.
void applySettingsMacros();

// Step 6: the title screen inside a scene stack.
engine::Scene* createFirstScene();

// The exit step: the language listener of the search paths goes.
void removeLaunchListeners();

} // namespace shell
