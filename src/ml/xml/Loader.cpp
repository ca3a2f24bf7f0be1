#include "ml/xml/Loader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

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
#include "ml/xml/Values.h"

using engine::IntrusivePtr;
using engine::Node;

namespace xmlLoader {
namespace {

// The line and column of a byte offset, for messages about bad XML.
std::pair<int, int> lineAndColumn(const std::string& text, ptrdiff_t offset) {
    int line = 1, column = 1;
    for (ptrdiff_t i = 0; i < offset && i < static_cast<ptrdiff_t>(text.size()); ++i) {
        if (text[static_cast<size_t>(i)] == '\n') { ++line; column = 1; } else { ++column; }
    }
    return {line, column};
}

bool isNodeElement(const pugi::xml_node& element) { return element.type() == pugi::node_element; }

void loadChildren(Node* node, const pugi::xml_node& element) {
    const bool parallax = isParallax(node);
    for (auto child : element.children()) {
        if (!isNodeElement(child)) continue;
        if (!parallax && std::string_view(child.name()) != "node") continue;
        bool fromTemplate = false;
        IntrusivePtr<Node> built = getorbuild_node(node, child, fromTemplate);
        if (!built) continue;
        fill_node(built.get(), child, fromTemplate);
        if (parallax) {
            engine::Vec2 ratio = xmlvalues::toPoint(macros::parse(child.attribute("ratio").value()));
            engine::Vec2 offset = xmlvalues::toPoint(macros::parse(child.attribute("offset").value()));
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
            if (auto event = loadEvent(child)) ext->appendEvent(name, event.get());
        }
    }
}
}

std::string elementPath(const pugi::xml_node& element) {
    std::vector<const char*> names;
    for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent()) names.push_back(n.name());
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        path += '/';
        path += *it;
    }
    return path;
}

bool readDescription(const std::string& path, pugi::xml_document& doc) {
    // The packed copy under dat/ comes first (and may be all that ships).
    const std::string packed = packedPathFor(path);
    if (!packed.empty() && engine::FileUtils::getInstance()->isFileExist(packed)) {
        XmlDocumentPtr unpacked = readPackedDocument("", path);
        if (unpacked && unpacked->document_element()) {
            doc.reset(*unpacked);
            return true;
        }
    }
    auto text = engine::FileUtils::getInstance()->getStringFromFile(path);
    if (!text) return false;
    pugi::xml_parse_result result = doc.load_buffer(text->data(), text->size());
    if (!result) {
        auto [line, column] = lineAndColumn(*text, result.offset);
        engine::log("cannot parse description [" + path + "] at line " + std::to_string(line) + ", column " +
                    std::to_string(column) + ": " + result.description());
        doc.reset();
        return false;
    }
    return true;
}

IntrusivePtr<Node> load_node(const std::string& path) {
    pugi::xml_document doc;
    if (!readDescription(path, doc)) return nullptr;
    pugi::xml_node root = doc.document_element();
    if (!root) return nullptr;
    return load_node(root);
}

IntrusivePtr<Node> load_node(const pugi::xml_node& element) {
    std::string type = element.attribute("type").value();
    std::string templ = element.attribute("template").value();
    if (!templ.empty()) {
        IntrusivePtr<Node> node = load_node(templ);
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

IntrusivePtr<Node> getorbuild_node(Node* parent, const pugi::xml_node& element, bool& fromTemplate) {
    fromTemplate = false;
    std::string type = element.attribute("type").value();
    std::string name = element.attribute("name").value();
    std::string path = element.attribute("path").value();
    std::string templ = element.attribute("template").value();
    IntrusivePtr<Node> node;
    if (!templ.empty()) {
        node = load_node(macros::parse(templ));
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
    IntrusivePtr<Node> hold(node);
    if (!fromTemplate) {
        std::string templ = element.attribute("template").value();
        if (!templ.empty()) {
            pugi::xml_document doc;
            if (readDescription(templ, doc) && doc.document_element()) {
                NodeExt* ext = dynamic_cast<NodeExt*>(node);
                ContextGuard context(ext);
                fill_node(node, doc.document_element(), false);
            }
        }
    }
    for (auto attribute : element.attributes()) set_property(node, attribute.name(), attribute.value());

    NodeExt* ext = dynamic_cast<NodeExt*>(node);
    for (auto child : element.children()) {
        if (!isNodeElement(child)) continue;
        std::string tag = child.name();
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
    if (!node || name == "template") return false;
    const int id = propertyId(name);
    const std::string expanded = macros::parse(value);
    NodeExt* ext = dynamic_cast<NodeExt*>(node);
    if (ext && ext->setProperty(id, expanded)) return true;
    bool handled = applyProperty(node, id, expanded);
    if (!handled && (id == kUnknownProperty || id == kPath || id == kTemplate || id == kDuration))
        engine::debugLog("property with name[" + name + "] not dispatched node by name[" + node->getName() + "]");
    if (!handled && ext) handled = ext->setProperty(name, value);
    return handled;
}

bool set_property(Node* node, int id, const std::string& value) {
    if (!node) return false;
    NodeExt* ext = dynamic_cast<NodeExt*>(node);
    if (ext && ext->setProperty(id, value)) return true;
    return applyProperty(node, id, value);
}

} // namespace xmlLoader

bool descriptionExists(const std::string& path) {
    auto* files = engine::FileUtils::getInstance();
    const std::string ini = "ini/", xml = ".xml";
    if (path.compare(0, ini.size(), ini) == 0 && path.size() > ini.size() + xml.size() &&
        path.compare(path.size() - xml.size(), xml.size(), xml) == 0) {
        std::string packed = "dat/" + path.substr(ini.size(), path.size() - ini.size() - xml.size()) + ".dat";
        if (files->isFileExist(packed)) return true;
    }
    return files->isFileExist(path);
}
