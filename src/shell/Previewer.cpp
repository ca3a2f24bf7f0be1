/*
 * Hot-reloading preview of one description or asset file. createScene builds a SmartScene, calls
 * rebuild once and schedules checkForChanges on a repeating poll under kPollKey; that key is
 * unscheduled whenever the scene is replaced or the Previewer is destroyed, because the poll
 * captures this. rebuild purges the file finder's cache, logs checker problems for the description
 * and every template it reaches, and installs the built layer (or an empty one) as the scene's
 * main layer. Only then does it re-arm the FileWatch with the files behind those descriptions, so
 * each poll compares modification times against that snapshot and rebuilds on any difference.
 */
#include "shell/Previewer.h"

#include <pugixml.hpp>

#include <set>
#include <utility>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "ml/resources/ImageManager.h"
#include "ml/resources/Language.h"
#include "ml/store/PackedDocument.h"
#include "ml/store/UserData.h"
#include "ml/widgets/LayerExt.h"
#include "ml/xml/DescriptionCheck.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/ResourcePath.h"
#include "shell/AssetPreview.h"
#include "shell/Launch.h"
#include "shell/LaunchMacros.h"

namespace fs = std::filesystem;

namespace shell {
namespace {
// Walks every element below the given one, at any depth, and appends each template attribute after
// macro expansion; non-element nodes such as text or comments are skipped, and templates that
// resolve outside the resources are dropped.
void collectTemplates(const pugi::xml_node& element, std::vector<std::string>& out) {
    for (auto child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string templ = child.attribute("template").value();
        // Only files inside the resources are read, watched or shown.
        if (!templ.empty() && xmlLoader::isInsideResources(xmlLoader::macros::parse(templ)))
            out.push_back(xmlLoader::macros::parse(templ));
        // Recurses into every child whether or not it had a template, so templates nested inside
        // templated children are found too.
        collectTemplates(child, out);
    }
}
}

// --- FileWatch ----------------------------------------------------------------

fs::file_time_type FileWatch::timeOf(const fs::path& file) {
    std::error_code ec;
    fs::file_time_type time = fs::last_write_time(file, ec);
    // A missing or unreadable file maps to the minimum time, so two reads of a missing file
    // compare equal, and its appearing or vanishing shows up as a difference.
    return ec ? fs::file_time_type::min() : time;
}

// Replaces the watched list and snapshots each file's current time, so changed() reports only
// edits made after this call.
void FileWatch::watch(std::vector<fs::path> files) {
    files_ = std::move(files);
    times_.clear();
    for (auto& file : files_) times_.push_back(timeOf(file));
}

bool FileWatch::changed() {
    bool any = false;
    // Every file is checked and its stored time updated even after a first difference, so one edit
    // is reported by exactly one call.
    for (size_t i = 0; i < files_.size(); ++i) {
        fs::file_time_type now = timeOf(files_[i]);
        if (now != times_[i]) {
            times_[i] = now;
            any = true;
        }
    }
    return any;
}

// --- description files ------------------------------------------------------------

std::vector<std::string> descriptionWithTemplates(const std::string& path) {
    std::vector<std::string> result;
    std::set<std::string> seen;
    // A stack instead of recursion; seen guards against duplicates and cycles, such as a template
    // that names its own user, so each path appears once.
    std::vector<std::string> pending{path};
    while (!pending.empty()) {
        std::string next = std::move(pending.back());
        pending.pop_back();
        if (next.empty() || !seen.insert(next).second) continue;
        // Added before reading, so a description that fails to read is still returned, and
        // therefore watched, but contributes no templates.
        result.push_back(next);
        pugi::xml_document doc;
        if (!xmlLoader::readDescription(next, doc, ReadNotes::quiet)) continue;
        // Example: the root names T1 then T2, and T1 names T3; pushing in reverse makes the pops
        // T1, T3, T2, so the result is root, T1, T3, T2.
        std::vector<std::string> found;
        pugi::xml_node root = doc.document_element();
        // The root's own template comes first, then the ones nested under it.
        if (std::string templ = root.attribute("template").value(); !templ.empty() && xmlLoader::isInsideResources(templ))
            found.push_back(templ);
        collectTemplates(root, found);
        // Depth first, in document order.
        pending.insert(pending.end(), found.rbegin(), found.rend());
    }
    return result;
}

std::vector<fs::path> filesOfDescription(const std::string& path) {
    auto* fileUtils = engine::FileUtils::getInstance();
    std::vector<fs::path> files;
    // The packed copy, when packedPathFor names one and the finder resolves it, is listed first;
    // an unresolved packed copy is left out.
    const std::string packed = packedPathFor(path);
    if (!packed.empty()) {
        std::string full = fileUtils->fullPathForFilename(packed);
        if (!full.empty()) files.emplace_back(full);
    }
    std::string full = fileUtils->fullPathForFilename(path);
    // An unresolved plain file is still listed at the path it would have, under the resource root
    // unless already absolute, so its later creation counts as a change.
    if (full.empty())
        full = engine::FileUtils::isAbsolutePath(path) ? path : (fs::path(fileUtils->getResourceRoot()) / path).string();
    files.emplace_back(full);
    return files;
}

std::string previewDescriptionPath(const std::string& given, const std::string& resourceRoot) {
    std::error_code ec;
    if (!fs::is_regular_file(given, ec)) return given;  // found through the search paths
    // Both sides are made absolute and canonical so symlinks and '..' cannot hide containment; for
    // example, root /r with given /r/ini/a.xml yields ini/a.xml.
    fs::path file = fs::weakly_canonical(fs::absolute(given, ec), ec);
    fs::path root = fs::weakly_canonical(resourceRoot, ec);
    fs::path relative = file.lexically_relative(root);
    // A relative path starting with '..' lies outside the resources, so the absolute path is
    // returned instead.
    if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
    return file.string();
}

// --- Previewer ------------------------------------------------------------------

Previewer::Previewer(std::string descriptionPath) : path_(std::move(descriptionPath)) {}

Previewer::~Previewer() {
    // Stops the poll, whose callback holds this, before the Previewer goes away.
    if (scene_) scene_->unschedule(kPollKey);
}

SmartScene* Previewer::createScene() {
    // A second call replaces the scene; the old scene's poll is stopped first so only one callback
    // targets this.
    if (scene_) scene_->unschedule(kPollKey);
    scene_ = SmartScene::create(nullptr);
    rebuild();
    scene_->schedule([this](float) { checkForChanges(); }, kPollInterval, kPollKey);
    return scene_.get();
}

bool Previewer::checkForChanges() {
    // A previewed dialog that closed itself comes back, so its closing can be watched again.
    engine::Layer* shown = scene_ ? scene_->getMainLayer() : nullptr;
    // Closed means the main layer has been detached from any parent, as a dialog is when it closes
    // itself.
    const bool closed = shown && !shown->getParent();
    // The watch is always asked first, which also refreshes its snapshot, so the same edit does
    // not trigger a second rebuild.
    if (!watch_.changed() && !closed) return false;
    rebuild();
    return true;
}

engine::IntrusivePtr<engine::Layer> Previewer::buildLayer() {
    pugi::xml_document doc;
    if (!xmlLoader::readDescription(path_, doc)) return nullptr;  // says what is wrong (a missing file says nothing)
    pugi::xml_node root = doc.document_element();
    if (!root) return nullptr;
    if (!root.attribute("type") && !root.attribute("template")) {
        // Content of a layer class of its own (the blocking layer, screens): shown on a plain one.
        engine::IntrusivePtr<LayerExt> layer(LayerExt::create());
        layer->load(path_);
        return layer;
    }
    // Otherwise the generic loader builds the root; a node that is already a Layer is returned as
    // it is.
    engine::IntrusivePtr<engine::Node> node = xmlLoader::load_node(root);
    if (!node) return nullptr;
    if (auto* layer = dynamic_cast<engine::Layer*>(node.get())) return layer;
    // A single node (an icon, a unit): shown around the middle of the window.
    engine::IntrusivePtr<engine::Layer> holder(LayerExt::create());
    engine::Node* middle = engine::Node::create();
    const engine::Size design = engine::Director::getInstance()->getWinSize();
    // Centred at half the window size, for example (683, 384) in a 1366x768 window.
    middle->setPosition(design.width / 2, design.height / 2);
    middle->addChild(node.get());
    holder->addChild(middle);
    return holder;
}

void Previewer::rebuild() {
    // Purging the finder's cache first lets a file that appeared or moved since the last build be
    // resolved anew.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    // Counts every attempt, failed and asset builds included; getBuildCount exposes the total.
    ++builds_;
    // Atlases and sound files take their own path and never reach the description checker.
    if (assetKindOf(path_) != AssetKind::None) {
        rebuildAsset();
        return;
    }
    const std::vector<std::string> descriptions = descriptionWithTemplates(path_);
    // Every description and template is checked, and each problem logged as file:line: message,
    // before building, so mistakes show even when nothing builds.
    for (auto& description : descriptions)
        for (auto& problem : xmlcheck::checkDescription(description))
            engine::log(problem.file + ":" + std::to_string(problem.line) + ": " + problem.message);

    engine::IntrusivePtr<engine::Layer> layer = buildLayer();
    if (layer) {
        engine::infoLog("preview: built [" + path_ + "]");
    } else {
        engine::log("preview: [" + path_ + "] builds nothing; an empty layer stands in until it is fixed");
        layer = LayerExt::create();
    }
    // Without a scene, as when rebuild is called before createScene, the layer is built but not
    // shown.
    if (scene_) scene_->setMainLayer(layer.get());

    // Taken after the build: reading may refresh a packed copy, which is no edit.
    std::vector<fs::path> files;
    for (auto& description : descriptions)
        for (auto& file : filesOfDescription(description)) files.push_back(file);
    watch_.watch(std::move(files));
}

void Previewer::rebuildAsset() {
    // Any asset kind other than Atlas is shown through the sound player.
    engine::IntrusivePtr<engine::Layer> layer =
        assetKindOf(path_) == AssetKind::Atlas ? buildAtlasSheet(path_) : buildSoundPlayer(path_);
    if (layer) {
        engine::infoLog("preview: showing [" + path_ + "]");
    } else {
        engine::log("preview: [" + path_ + "] cannot be shown; an empty layer stands in until it is fixed");
        layer = LayerExt::create();
    }
    if (scene_) scene_->setMainLayer(layer.get());
    auto* files = engine::FileUtils::getInstance();
    std::vector<fs::path> watched;
    // Files resolve as descriptions do: unresolved ones are watched under the resource root, so
    // their later appearance triggers a rebuild.
    for (auto& file : assetFiles(path_)) {
        std::string full = files->fullPathForFilename(file);
        watched.emplace_back(full.empty() ? (fs::path(files->getResourceRoot()) / file) : fs::path(full));
    }
    watch_.watch(std::move(watched));
}

} // namespace shell
