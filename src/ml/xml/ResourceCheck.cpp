/*
 * Checks that images, fonts and sounds named in descriptions exist. Each missing* function returns
 * a message, or an empty string when nothing is wrong or the name is only known at run time. Frame
 * names such as "alias::frame" are resolved through an alias table read from
 * ini/levelloadingscene.xml, and then through the atlas's frame list. Both are held in one
 * process-wide cache. Atlases are keyed by full path and re-read when their modification time
 * changes. resetResourceCheck drops the whole cache, so the alias table is read again as well.
 */
#include "ml/xml/ResourceCheck.h"

#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "engine/FileUtils.h"
#include "engine/PropertyList.h"
#include "ml/xml/Macros.h"

namespace fs = std::filesystem;

namespace xmlcheck {
namespace {
// `readable` tells a parsed atlas apart from one whose text or plist failed to read.
struct AtlasFrames {
    fs::file_time_type time;
    bool readable = false;
    std::set<std::string> names;
};

struct Cache {
    bool aliasesRead = false;
    std::map<std::string, std::string> aliases;  // alias -> atlas path
    std::map<std::string, AtlasFrames> atlases;  // full path -> frames
};

Cache& cache() {
    static Cache instance;
    return instance;
}

void readAliases(Cache& c) {
    // The flag is set before reading, so a missing or broken alias file is not reopened on every
    // lookup.
    c.aliasesRead = true;
    auto text = engine::FileUtils::getInstance()->getStringFromFile("ini/levelloadingscene.xml");
    pugi::xml_document doc;
    if (!text || !doc.load_buffer(text->data(), text->size())) return;
    pugi::xml_node resources = doc.find_node([](const pugi::xml_node& n) { return std::string_view(n.name()) == "resources"; });
    if (!resources) return;
    {
        // "atlases" is read before "optional", and the first entry for a name wins. An entry with
        // no name is listed under its path.
        for (const char* list : {"atlases", "optional"}) {
            for (auto entry : resources.child(list).children()) {
                std::string path = entry.attribute("path").value();
                std::string name = entry.attribute("name").value();
                if (name.empty()) name = path;
                if (!path.empty() && !c.aliases.count(name)) c.aliases[name] = path;
            }
        }
    }
}

// The frames of an atlas, read again when the file changed; nullptr when it cannot be read.
const AtlasFrames* framesOf(const std::string& atlas) {
    auto* files = engine::FileUtils::getInstance();
    std::string full = files->fullPathForFilename(atlas);
    if (full.empty()) return nullptr;
    std::error_code ec;
    fs::file_time_type time = fs::last_write_time(full, ec);
    AtlasFrames& entry = cache().atlases[full];
    // A cached entry is reused only when the time matches and it has names. A failed read leaves
    // no names, so that atlas is read again on the next call.
    if (entry.time == time && !entry.names.empty()) return entry.readable ? &entry : nullptr;
    entry = AtlasFrames{time, false, {}};
    auto text = files->getStringFromFile(full);
    if (!text) return nullptr;
    auto root = engine::parsePropertyList(*text);
    if (!root || root->type() != engine::PlistValue::Type::Dict) return nullptr;
    entry.readable = true;
    for (const auto& [name, desc] : (*root)["frames"].asDict()) entry.names.insert(name);
    // A successfully read atlas with no frames gets one empty name. This keeps `names` non-empty,
    // so the cache check above can reuse the entry.
    if (entry.names.empty()) entry.names.insert(std::string());  // read, holds nothing
    return &entry;
}

// True when every ##name## in the text is in the macro table.
bool macrosDefined(const std::string& text) {
    size_t at = 0;
    while ((at = text.find("##", at)) != std::string::npos) {
        size_t end = text.find("##", at + 2);
        // An unclosed "##" counts as defined, so the text is still checked as written.
        if (end == std::string::npos) return true;
        if (!xmlLoader::macros::has(text.substr(at + 2, end - at - 2))) return false;
        at = end + 2;
    }
    return true;
}
}

std::string atlasOfAlias(const std::string& alias) {
    Cache& c = cache();
    if (!c.aliasesRead) readAliases(c);
    auto it = c.aliases.find(alias);
    // Aliases not in the table are taken as "images/<alias>.plist": "ui" becomes
    // "images/ui.plist".
    return it != c.aliases.end() ? it->second : "images/" + alias + ".plist";
}

std::string missingImage(const std::string& name) {
    if (name.empty() || name.find("##") != std::string::npos) return "";  // set at run time
    // Without "::" the name is a plain image file. With it, the part before "::" is the alias and
    // the part after is the frame in that atlas.
    auto separator = name.find("::");
    if (separator == std::string::npos)
        return engine::FileUtils::getInstance()->isFileExist(name) ? "" : "image not found [" + name + "]";
    const std::string alias = name.substr(0, separator);
    const std::string frame = name.substr(separator + 2);
    const std::string atlas = atlasOfAlias(alias);
    const AtlasFrames* frames = framesOf(atlas);
    if (!frames) return "atlas [" + atlas + "] of frame [" + name + "] not found or unreadable";
    if (!frames->names.count(frame)) return "frame not found [" + name + "] in atlas [" + atlas + "]";
    return "";
}

std::string missingFont(const std::string& file) {
    if (file.empty() || file.find("##") != std::string::npos) return "";
    return engine::FileUtils::getInstance()->isFileExist(file) ? "" : "font not found [" + file + "]";
}

std::string missingSound(const std::string& name) {
    // Names that use an undefined macro are skipped rather than reported, since their file cannot
    // be known.
    if (name.empty() || !macrosDefined(name)) return "";
    const std::string file = xmlLoader::macros::parse(name);
    if (file.empty() || engine::FileUtils::getInstance()->isFileExist(file)) return "";
    return "sound not found [" + name + "]" + (file != name ? " (file [" + file + "])" : "");
}

bool checkSoundTable(const std::string& path, const std::string& text, std::vector<Problem>& out) {
    // False means this text is not the sound table. Once it is recognised, true is returned even
    // when the XML fails to parse.
    if (path != "ini/sounds.xml" && path.find("(ini/sounds.xml)") == std::string::npos) return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return true;  // the XML error is reported already
    for (auto entry : doc.document_element().children()) {
        if (entry.type() != pugi::node_element) continue;
        std::string message = missingSound(entry.attribute("value").value());
        if (!message.empty())
            out.push_back({path, lineOf(text, entry.offset_debug()),
                           message + " for [" + entry.attribute("name").value() + "]"});
    }
    return true;
}

// Assigning a fresh Cache clears aliasesRead as well, so aliases and atlases are both read again
// on next use.
void resetResourceCheck() { cache() = Cache(); }

} // namespace xmlcheck
