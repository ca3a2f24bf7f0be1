/*
 * Builds engine nodes from description elements and fills them. load_node and getorbuild_node get
 * a node by template, by path, by child name or by factory type. fill_node applies a template
 * first, then each attribute through set_property, then children, actions, events and container
 * elements. Shared static state links these calls: the stack of open files used for loop refusal
 * and messages, the nesting depth with its logged refusals, the element being filled, and a text
 * cache that lives while any DescriptionCache exists.
 */
#include "ml/xml/Loader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include "engine/Sprite.h"
#include "ml/actions/ActionParser.h"
#include "ml/events/EventBase.h"
#include "ml/store/PackedDocument.h"
#include "ml/xml/Factory.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NodeExt.h"
#include "ml/xml/NodePath.h"
#include "ml/xml/Properties.h"
#include "ml/xml/PropertyHandlers.h"
#include "ml/xml/ResourcePath.h"
#include "ml/xml/Values.h"

using engine::IntrusivePtr;
using engine::Node;

namespace xmlLoader {
namespace {

// fill_node runs at most 256 levels deep; deeper elements are skipped.
constexpr int kMaxNesting = 256;

// Nodes inside nodes and templates inside templates: past the limit the
// loader stops, with one log line for the whole build.
struct Nesting {
    // depth counts the NestingScopes that are live, and reported keeps the too-deep message to one
    // per build.
    int depth = 0;
    bool reported = false;
    // Refusals already logged in this build: an element whose template is
    // refused is asked again when the node it stands for is filled.
    std::set<std::pair<std::string, ptrdiff_t>> refusals;
};

Nesting& nesting() {
    static Nesting state;
    return state;
}

bool firstRefusal(const std::string& path, const pugi::xml_node& namedBy) {
    // A refusal is keyed by path and by the naming element's offset (-1 when there is none). The
    // result is true only the first time in a build, so each refusal is logged once.
    return nesting().refusals.emplace(path, namedBy ? namedBy.offset_debug() : -1).second;
}

// The description files being applied, outermost first, with their text and
// the offset of the element that named the next one: a template that leads
// back to a file already open would recurse until the stack runs out.
struct OpenFile {
    std::string path;
    std::string text;
    ptrdiff_t namingOffset = -1;
    // Set by read once the file is parsed.
    pugi::xml_node document;  // the parsed file, to tell which file an element came from
};

// The element whose attributes are being applied, so a property's handler can name its line.
pugi::xml_node& filling() {
    // fill_node saves and restores this around its attribute loop, so a nested fill hands the
    // outer element back when it ends.
    static pugi::xml_node element;
    return element;
}

std::vector<OpenFile>& openFiles() {
    static std::vector<OpenFile> files;
    return files;
}

std::string lineIn(const OpenFile& file) {
    // The innermost file has named nothing yet, so it shows as a plain path.
    if (file.namingOffset < 0) return file.path;
    return file.path + ":" + std::to_string(lineAndColumnOf(file.text, file.namingOffset).first);
}

class FileScope {
public:
    FileScope(const std::string& path, const pugi::xml_node& namedBy) {
        auto& files = openFiles();
        const std::string key = std::filesystem::path(path).lexically_normal().generic_string();
        // Records where the top file's element naming this path sits, so a loop message can cite
        // its line.
        if (!files.empty() && namedBy) files.back().namingOffset = namedBy.offset_debug();
        // A file named by a description stays inside the resources; the program may name any.
        if (namedBy && !isInsideResources(path)) {
            if (firstRefusal(key, namedBy)) allowResourcePath(path);
            return;
        }
        for (size_t i = 0; i < files.size(); ++i) {
            if (files[i].path != key) continue;
            if (!firstRefusal(key, namedBy)) return;
            std::string chain;
            for (size_t j = i; j < files.size(); ++j) chain += lineIn(files[j]) + " -> ";
            engine::log("template loop refused: " + chain + key);
            return;
        }
        files.push_back({key, {}, -1, {}});
        // open_ is set only after a push, so the destructor pops exactly what this scope added.
        open_ = true;
    }
    ~FileScope() {
        if (open_) openFiles().pop_back();
    }
    FileScope(const FileScope&) = delete;
    FileScope& operator=(const FileScope&) = delete;

    // Reads the file's description, keeping its text for messages.
    bool read(pugi::xml_document& doc) {
        // Fails for a refused scope. Otherwise the file's text is stored in its open entry for
        // later messages.
        if (!open_ || !readDescription(openFiles().back().path, doc, ReadNotes::logged, &openFiles().back().text))
            return false;
        // The document handle lets placeInOpenFile match an element back to this file.
        openFiles().back().document = doc;
        return true;
    }

private:
    bool open_ = false;
};

class NestingScope {
public:
    NestingScope() { ++nesting().depth; }
    ~NestingScope() {
        // When the outermost fill ends, the message flag and the refusals are cleared, so the next
        // build logs afresh.
        if (--nesting().depth == 0) {
            nesting().reported = false;
            nesting().refusals.clear();
        }
    }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;

    bool tooDeep() const {
        Nesting& state = nesting();
        // The depth includes this scope: depths 1 to 256 fill normally, and the 257th nested call
        // is refused.
        if (state.depth <= kMaxNesting) return false;
        if (!state.reported) {
            state.reported = true;
            // "?" is shown when no description file is open, as for an element parsed by the
            // program.
            std::string file = openFiles().empty() ? std::string("?") : openFiles().back().path;
            engine::log("description nested deeper than " + std::to_string(kMaxNesting) + " levels [" + file +
                        "]; the rest is not loaded");
        }
        return true;
    }
};

IntrusivePtr<Node> loadFile(const std::string& path, const pugi::xml_node& namedBy) {
    IntrusivePtr<Node> node;
    // The node stays empty when the file is refused, cannot be read, has no root, or fails to
    // build.
    applyDescription(path, namedBy, [&](const pugi::xml_node& root) { node = load_node(root); });
    return node;
}

bool isNodeElement(const pugi::xml_node& element) { return element.type() == pugi::node_element; }

void loadChildren(Node* node, const pugi::xml_node& element) {
    // A parallax node takes every element child; other nodes take only <node>.
    const bool parallax = isParallax(node);
    for (auto child : element.children()) {
        if (!isNodeElement(child)) continue;
        if (!parallax && std::string_view(child.name()) != "node") continue;
        bool fromTemplate = false;
        // The result may be an existing child found by path or by name, which already has a
        // parent.
        IntrusivePtr<Node> built = getorbuild_node(node, child, fromTemplate);
        if (!built) continue;
        fill_node(built.get(), child, fromTemplate);
        if (parallax) {
            engine::Vec2 ratio = xmlvalues::toPoint(macros::parse(child.attribute("ratio").value()));
            engine::Vec2 offset = xmlvalues::toPoint(macros::parse(child.attribute("offset").value()));
            // The child is detached without cleanup and re-added with its macro-expanded ratio and
            // offset, so even a found child is moved under the parallax.
            built->removeFromParentAndCleanup(false);
            addParallaxChild(node, built.get(), ratio, offset);
        } else if (!built->getParent()) {
            node->addChild(built.get(), built->getLocalZOrder());
        }
    }
}

void loadActions(NodeExt* ext, const pugi::xml_node& element) {
    for (auto child : element.children()) {
        if (!isNodeElement(child)) continue;
        auto action = load_action(child.attribute("value").value());
        ext->setAction(child.attribute("name").value(), action.get());
    }
}

void loadEvents(NodeExt* ext, const pugi::xml_node& element) {
    for (auto list : element.children()) {
        if (!isNodeElement(list)) continue;
        std::string name = list.attribute("name").value();
        for (auto child : list.children()) {
            if (!isNodeElement(child)) continue;
            // Events that fail to load are skipped, and the rest are appended under their list's
            // name.
            if (auto event = loadEvent(child)) ext->appendEvent(name, event.get());
        }
    }
}
}

pugi::xml_node elementBeingFilled() { return filling(); }

// Matches the element's document against the open files, innermost first. Returns "" for a null
// element or one parsed outside any open file.
std::string placeInOpenFile(const pugi::xml_node& element) {
    if (!element) return "";
    const pugi::xml_node document = element.root();
    const auto& files = openFiles();
    for (auto file = files.rbegin(); file != files.rend(); ++file)
        if (file->document == document)
            return file->path + ":" + std::to_string(lineAndColumnOf(file->text, element.offset_debug()).first);
    return "";
}

std::string elementPath(const pugi::xml_node& element) {
    std::vector<const char*> names;
    // Climbs until the document node, so <node><children><node/> gives "/node/children/node".
    for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent()) names.push_back(n.name());
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        path += '/';
        path += *it;
    }
    return path;
}

namespace {
struct CachedTexts {
    // scopes counts live DescriptionCache objects, and texts is keyed by the path exactly as
    // given.
    int scopes = 0;
    std::unordered_map<std::string, std::string> texts;
};
CachedTexts& cachedTexts() {
    static CachedTexts cache;
    return cache;
}
}

DescriptionCache::DescriptionCache() { ++cachedTexts().scopes; }

DescriptionCache::~DescriptionCache() {
    // The cached texts are dropped only when the last cache scope ends.
    if (--cachedTexts().scopes == 0) cachedTexts().texts.clear();
}

bool readDescription(const std::string& path, pugi::xml_document& doc, ReadNotes notes, std::string* text) {
    CachedTexts& cache = cachedTexts();
    // With no cache scope, every call reads the file again.
    if (cache.scopes == 0) return readDocument("", path, doc, notes, text);
    if (auto found = cache.texts.find(path); found != cache.texts.end()) {
        // Read well before, so it parses again.
        doc.reset();
        if (!parseXmlText(doc, found->second)) return false;
        if (text) *text = found->second;
        return true;
    }
    std::string kept;
    // Only texts that read successfully are kept, so a failed read is tried again next time.
    if (!readDocument("", path, doc, notes, &kept)) return false;
    if (text) *text = kept;
    cache.texts.emplace(path, std::move(kept));
    return true;
}

bool applyDescription(const std::string& path, const pugi::xml_node& namedBy,
                      const std::function<void(const pugi::xml_node& root)>& apply) {
    // The scope stays open until apply returns, so templates reached from within it see this file
    // as open.
    FileScope file(path, namedBy);
    pugi::xml_document doc;
    // apply is not called when the file is refused, unreadable, or has no root element.
    if (!file.read(doc) || !doc.document_element()) return false;
    apply(doc.document_element());
    return true;
}

// A program-named path has no naming element, so it is not held to the resources.
IntrusivePtr<Node> load_node(const std::string& path) { return loadFile(path, pugi::xml_node()); }

IntrusivePtr<Node> load_node(const pugi::xml_node& element) {
    std::string type = element.attribute("type").value();
    std::string templ = element.attribute("template").value();
    // A template takes precedence over type. The node is filled with fromTemplate true, so
    // fill_node does not apply the template again.
    if (!templ.empty()) {
        IntrusivePtr<Node> node = loadFile(templ, element);
        if (node) fill_node(node.get(), element, true);
        return node;
    }
    if (type.empty()) engine::log("xmlLoader (load_node): empty type. xml node path: [" + elementPath(element) + "]");
    IntrusivePtr<Node> node = Factory::shared().buildNode(type);
    if (!node) return nullptr;
    ContextGuard context(dynamic_cast<NodeExt*>(node.get()));
    fill_node(node.get(), element, false);
    return node;
}

// The node is tried in order: template, then path, then child name, then a new factory object. For
// name="title" type="text" under a parent that already has a child "title", that child is reused.
IntrusivePtr<Node> getorbuild_node(Node* parent, const pugi::xml_node& element, bool& fromTemplate) {
    fromTemplate = false;
    std::string type = element.attribute("type").value();
    std::string name = element.attribute("name").value();
    std::string path = element.attribute("path").value();
    std::string templ = element.attribute("template").value();
    IntrusivePtr<Node> node;
    if (!templ.empty()) {
        // Here the template name is macro-expanded before the file is loaded.
        node = loadFile(macros::parse(templ), element);
        if (node) fromTemplate = true;
    }
    if (!node && !path.empty()) node = getNodeByPath(parent, path);
    if (!node && !name.empty() && parent) node = parent->getChildByName(name);
    if (!node) {
        if (type.empty())
            engine::log("xmlLoader (getorbuild_node): empty type. xml node path: [" + elementPath(element) + "]");
        node = Factory::shared().buildNode(type);
    }
    return node;
}

void fill_node(Node* node, const pugi::xml_node& element, bool fromTemplate) {
    if (!node) return;
    NestingScope nest;
    // A node past the depth limit is left unfilled, and the scope's destructor still lowers the
    // depth.
    if (nest.tooDeep()) return;
    // The extra reference keeps the node alive through the fill, even if a step drops its other
    // owners.
    IntrusivePtr<Node> hold(node);
    // The template is applied before the element's own attributes, so the element's values
    // override the template's.
    if (!fromTemplate) {
        std::string templ = element.attribute("template").value();
        if (!templ.empty()) {
            applyDescription(templ, element, [&](const pugi::xml_node& root) {
                ContextGuard context(dynamic_cast<NodeExt*>(node));
                fill_node(node, root, false);
            });
        }
    }
    {
        const pugi::xml_node outer = filling();
        filling() = element;
        for (auto attribute : element.attributes()) set_property(node, attribute.name(), attribute.value());
        filling() = outer;
    }

    NodeExt* ext = dynamic_cast<NodeExt*>(node);
    for (auto child : element.children()) {
        if (!isNodeElement(child)) continue;
        std::string tag = child.name();
        // loadXmlEntity sees every tag first, so a NodeExt can take over any tag, including
        // children.
        if (ext && ext->loadXmlEntity(tag, child)) continue;
        if (tag == "children") loadChildren(node, child);
        else if (tag == "actions" && ext) loadActions(ext, child);
        else if (tag == "events" && ext) loadEvents(ext, child);
        else if (handleContainerElement(node, tag, child)) continue;
        else if (ext && (tag == "paramcollection" || tag == "propertylinks")) continue;  // read by loadXmlEntity
        else engine::debugLog("xml node will not reading. path=[" + elementPath(child) + "]");
    }
}

bool set_property(Node* node, const std::string& name, const std::string& value) {
    // template is skipped here because fill_node and the load functions handle it.
    if (!node || name == "template") return false;
    const int id = propertyId(name);
    const std::string expanded = macros::parse(value);
    // A refused file path still returns true, so no handler ever sees it.
    if (namesFile(id) && !allowResourcePath(expanded)) return true;
    NodeExt* ext = dynamic_cast<NodeExt*>(node);
    // Handlers are tried in order: the NodeExt by id, then the common handlers, then the NodeExt
    // by name.
    if (ext && ext->setProperty(id, expanded)) return true;
    bool handled = applyProperty(node, id, expanded);
    if (!handled && (id == kUnknownProperty || id == kPath || id == kTemplate || id == kDuration))
        engine::debugLog("property with name[" + name + "] not dispatched node by name[" + node->getName() + "]");
    // The name-based fallback receives the raw value, not the macro-expanded one.
    if (!handled && ext) handled = ext->setProperty(name, value);
    return handled;
}

bool namesFile(int id) {
    switch (id) {
    // These are the property ids whose values name a file.
    case kImage: case kImageN: case kImageS: case kImageD: case kFont: case kFontTTF: case kSound: case kResource:
        return true;
    default:
        return false;
    }
}

// The value is used as given, with no macro expansion and no fallback by name.
bool set_property(Node* node, int id, const std::string& value) {
    if (!node) return false;
    if (namesFile(id) && !allowResourcePath(value)) return true;
    NodeExt* ext = dynamic_cast<NodeExt*>(node);
    if (ext && ext->setProperty(id, value)) return true;
    return applyProperty(node, id, value);
}

} // namespace xmlLoader

bool descriptionExists(const std::string& path) {
    auto* files = engine::FileUtils::getInstance();
    const std::string ini = "ini/", xml = ".xml";
    // "ini/a/b.xml" checks "dat/a/b.dat" first and then the file itself. A path with nothing
    // between the prefix and ".xml" is not mapped.
    if (path.compare(0, ini.size(), ini) == 0 && path.size() > ini.size() + xml.size() &&
        path.compare(path.size() - xml.size(), xml.size(), xml) == 0) {
        std::string packed = "dat/" + path.substr(ini.size(), path.size() - ini.size() - xml.size()) + ".dat";
        if (files->isFileExist(packed)) return true;
    }
    return files->isFileExist(path);
}
