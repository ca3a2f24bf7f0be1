#pragma once
// What the previewer shows for art instead of a description: an atlas as a
// contact sheet of its frames with their names (drag or wheel to scroll),
// or a sound, played when shown and again on every click or key.
#include <string>
#include <vector>

#include "engine/IntrusivePtr.h"
#include "engine/Layer.h"

namespace shell {

enum class AssetKind { None, Atlas, Sound };

// By the file's extension: ".plist" an atlas; ".wav", ".ogg", ".mp3" a sound.
AssetKind assetKindOf(const std::string& path);

// The files whose changes rebuild the preview: the atlas and its picture, or the sound.
std::vector<std::string> assetFiles(const std::string& path);

// A contact sheet of every frame of the atlas, in name order; nullptr (and a
// log line) when the atlas cannot be read. The atlas picture is read afresh.
engine::IntrusivePtr<engine::Layer> buildAtlasSheet(const std::string& plist);

// Plays the sound and shows its name; nullptr (and a log line) when the file is missing.
engine::IntrusivePtr<engine::Layer> buildSoundPlayer(const std::string& sound);

} // namespace shell
