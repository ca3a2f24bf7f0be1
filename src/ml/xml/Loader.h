#pragma once
// Builds node trees from XML descriptions: the element's type (or template)
// makes the node, attributes set its properties, child elements give its
// children, actions, event lists, parameters and property links.
#include <pugixml.hpp>

#include <functional>
#include <string>

#include "engine/IntrusivePtr.h"
#include "engine/Node.h"
#include "ml/store/PackedDocument.h"

namespace xmlLoader {

// Reads a description file through the one document reader (its packed copy
// first, see readDocument). False when it cannot be read or parsed or is
// nested too deep; with logged notes each of these but a missing file says so
// with the file and line. Paths named inside descriptions are checked where
// they are named (isInsideResources); the program's own may point anywhere.
bool readDescription(const std::string& path, pugi::xml_document& doc, ReadNotes notes = ReadNotes::logged,
                     std::string* text = nullptr);

// While one lives, every description read well is kept in memory and read
// from there again: a battle played without a screen creates the same units
// and shots thousands of times from files that do not change meanwhile. Scopes
// nest; the outermost one keeps the texts.
class DescriptionCache {
public:
    DescriptionCache();
    ~DescriptionCache();
    DescriptionCache(const DescriptionCache&) = delete;
    DescriptionCache& operator=(const DescriptionCache&) = delete;
};

// Reads a description file and hands its root element to `apply`, with the
// file marked as being applied: a template chain that leads back to a file
// already being applied is refused with a log line naming the chain. namedBy
// is the element that names this file (for the line), or empty when the
// program names it; a file named by an element must lie inside the resources.
// False when nothing was applied.
bool applyDescription(const std::string& path, const pugi::xml_node& namedBy,
                      const std::function<void(const pugi::xml_node& root)>& apply);

engine::IntrusivePtr<engine::Node> load_node(const std::string& path);
engine::IntrusivePtr<engine::Node> load_node(const pugi::xml_node& element);
// The node an element of `children` stands for: from its template, an
// existing node by path or name, or a new one by type.
engine::IntrusivePtr<engine::Node> getorbuild_node(engine::Node* parent, const pugi::xml_node& element, bool& fromTemplate);
void fill_node(engine::Node* node, const pugi::xml_node& element, bool fromTemplate);
bool set_property(engine::Node* node, const std::string& name, const std::string& value);
// Applies a property by number (the node's own handler is asked first).
bool set_property(engine::Node* node, int id, const std::string& value);

// True for the properties whose value names a file (images, fonts, sounds, particles).
bool namesFile(int id);

// The element whose attributes are being applied as properties now (empty
// outside the loader), for handlers that report a bad value with its line.
pugi::xml_node elementBeingFilled();
// "file:line" of an element of a description file being applied; "" for an
// element of any other document.
std::string placeInOpenFile(const pugi::xml_node& element);

// The element's path from the document root, "/"-separated (for messages).
std::string elementPath(const pugi::xml_node& element);

} // namespace xmlLoader

// True when a description exists: its packed copy under dat/ or the file itself.
bool descriptionExists(const std::string& path);
