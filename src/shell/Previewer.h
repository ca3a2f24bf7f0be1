#pragma once
// The description previewer for content authors: shows one description as
// the main layer of a scene stack and builds it again whenever the file, or a
// template it uses, changes on disk. Buttons work as in the game, so dialogs
// opened with "pushlayer:" can be tried too. An atlas (.plist) shows as a
// contact sheet of its frames and a sound file plays (see AssetPreview.h).
#include <filesystem>
#include <string>
#include <vector>

#include "engine/IntrusivePtr.h"
#include "engine/Layer.h"
#include "ml/widgets/SmartScene.h"

namespace shell {

// Remembers the modification times of some files (a missing file counts as a
// time of its own, so one appearing or going away is a change too).
class FileWatch {
public:
    void watch(std::vector<std::filesystem::path> files);
    // True when any file changed since watch() or the last call that said true.
    bool changed();
    const std::vector<std::filesystem::path>& files() const { return files_; }

private:
    static std::filesystem::file_time_type timeOf(const std::filesystem::path& file);
    std::vector<std::filesystem::path> files_;
    std::vector<std::filesystem::file_time_type> times_;
};

// The description paths one description is built from: itself, then every
// template it names (and theirs), each once.
std::vector<std::string> descriptionWithTemplates(const std::string& path);

// The files on disk behind a description path: its packed copy when there is
// one and the plain file (where it would be when it is missing).
std::vector<std::filesystem::path> filesOfDescription(const std::string& path);

// A description named on the command line (relative to the resources, or a
// file inside them given from the current folder) as the loader names it.
std::string previewDescriptionPath(const std::string& given, const std::string& resourceRoot);

class Previewer {
public:
    static constexpr const char* kPollKey = "previewer.poll";
    static constexpr float kPollInterval = 1.0f;

    explicit Previewer(std::string descriptionPath);
    ~Previewer();
    Previewer(const Previewer&) = delete;
    Previewer& operator=(const Previewer&) = delete;

    // The scene to run, built at once; it polls the files once a second.
    SmartScene* createScene();
    // Builds again when a watched file changed or the shown layer closed itself; true when it did.
    bool checkForChanges();
    // Logs the description's mistakes with file and line, builds it and shows
    // it; an empty layer stands in while it builds nothing.
    void rebuild();

    SmartScene* getScene() const { return scene_.get(); }
    const FileWatch& getWatch() const { return watch_; }
    int getBuildCount() const { return builds_; }

private:
    engine::IntrusivePtr<engine::Layer> buildLayer();
    void rebuildAsset();

    std::string path_;
    engine::IntrusivePtr<SmartScene> scene_;
    FileWatch watch_;
    int builds_ = 0;
};

} // namespace shell
