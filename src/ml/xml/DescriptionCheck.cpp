#include "ml/xml/DescriptionCheck.h"

#include <pugixml.hpp>

#include <filesystem>
#include <set>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "ml/actions/ActionParser.h"
#include "ml/store/PackedDocument.h"
#include "ml/store/PackedFile.h"
#include "ml/text/NumberText.h"
#include "ml/xml/Factory.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/Properties.h"
#include "ml/xml/PropertyNumberCheck.h"
#include "ml/xml/ReferenceCheck.h"

namespace fs = std::filesystem;

namespace xmlcheck {
namespace {
std::vector<FileKindChecker>& checkers() {
    static std::vector<FileKindChecker> list;
    return list;
}

// Attributes a node element may carry besides the property table's names.
bool isStructuralAttribute(const std::string& name) {
    static const std::set<std::string> names = {"type", "template", "name", "path", "ratio", "offset"};
    return names.count(name) != 0;
}

bool imageExists(const std::string& name) {
    if (name.empty() || name.find("::") != std::string::npos) return true;  // atlas frames load with their scenes
    if (name.find("##") != std::string::npos) return true;                   // set at run time
    return engine::FileUtils::getInstance()->isFileExist(name);
}

class FileChecker {
public:
    FileChecker(std::string file, const std::string& text, std::vector<Problem>& out) : file_(std::move(file)), text_(text), out_(out) {}

    void report(const pugi::xml_node& at, const std::string& message) {
        out_.push_back({file_, at ? lineOf(text_, at.offset_debug()) : 0, message});
    }

    void checkNodeElement(const pugi::xml_node& element, bool insideParallax) {
        std::set<std::string> links;
        for (auto child : element.children("propertylinks"))
            for (auto link : child.children()) links.insert(link.attribute("name").value());

        std::string type = element.attribute("type").value();
        std::string templ = element.attribute("template").value();
        if (!type.empty() && type.find("##") == std::string::npos && !Factory::shared().isRegistered(type))
            report(element, "unknown type [" + type + "]");
        if (!templ.empty() && templ.find("##") == std::string::npos && !descriptionExists(templ))
            report(element, "template not found [" + templ + "]");
        for (auto attribute : element.attributes()) {
            std::string name = attribute.name(), value = attribute.value();
            if (isStructuralAttribute(name) || links.count(name)) continue;
            int id = xmlLoader::propertyId(name);
            if (id == xmlLoader::kUnknownProperty) {
                report(element, "unknown property [" + name + "]");
                continue;
            }
            if ((id == xmlLoader::kImage || id == xmlLoader::kImageN || id == xmlLoader::kImageS ||
                 id == xmlLoader::kImageD) && !imageExists(value))
                report(element, "image not found [" + value + "]");
            if ((id == xmlLoader::kAction || id == xmlLoader::kAnimation) && value.find("##") == std::string::npos)
                checkAction(element, value);
            if (std::string problem = propertyNumberProblem(id, value); !problem.empty())
                report(element, name + " " + numbertext::quoted(value) + " " + problem);
        }
        (void)insideParallax;
        const bool parallax = type == "paralax";
        for (auto child : element.children()) {
            if (child.type() != pugi::node_element) continue;
            std::string tag = child.name();
            if (tag == "children") {
                for (auto node : child.children())
                    if (node.type() == pugi::node_element && (parallax || std::string_view(node.name()) == "node"))
                        checkNodeElement(node, parallax);
            } else if (tag == "actions") {
                for (auto action : child.children())
                    if (action.type() == pugi::node_element) checkAction(action, action.attribute("value").value());
            } else if (tag == "events") {
                for (auto list : child.children())
                    for (auto event : list.children())
                        if (event.type() == pugi::node_element && !Factory::shared().isRegistered(event.name()))
                            report(event, "unknown event type [" + std::string(event.name()) + "]");
            } else if (tag == "items" || tag == "children_nonscissor") {
                for (auto item : child.children())
                    if (item.type() == pugi::node_element) checkNodeElement(item, false);
            }
        }
    }

    void checkAction(const pugi::xml_node& at, const std::string& text) {
        if (text.find("##") != std::string::npos || text.empty()) return;
        std::vector<std::string> messages;
        engine::LogSink previous = engine::logSink();
        engine::setLogSink([&](const std::string& m, bool) { messages.push_back(m); });
        auto action = xmlLoader::load_action(text);
        engine::setLogSink(std::move(previous));
        for (auto& m : messages) {
            if (m.rfind("action string: ", 0) == 0) continue;
            report(at, m);
        }
        if (!action && messages.empty()) report(at, "action gives nothing [" + text + "]");
    }

private:
    std::string file_;
    const std::string& text_;
    std::vector<Problem>& out_;
};

void checkText(const std::string& label, const std::string& text, std::vector<Problem>& out) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result) {
        out.push_back({label, lineOf(text, result.offset), std::string("XML error: ") + result.description()});
        return;
    }
    // Every checker looks at the file, so one that only reviews (numbers) need not come first.
    bool claimed = false;
    for (auto& checker : checkers()) claimed = checker.check(label, text, out) || claimed;
    if (claimed) return;
    pugi::xml_node root = doc.document_element();
    if (!root) {
        out.push_back({label, 0, "no root element"});
        return;
    }
    // Node descriptions name a type or a template on their root; other data files are left to their checkers.
    const bool node = root.attribute("type") || root.attribute("template");
    if (node) FileChecker(label, text, out).checkNodeElement(root, false);
    // A root "node" without a type is loaded into a node the code made.
    if (node || std::string_view(root.name()) == "node") checkReferences(label, text, root, out);
}
}

void addFileKindChecker(FileKindChecker checker) { checkers().push_back(std::move(checker)); }

int lineOf(const std::string& text, ptrdiff_t offset) {
    int line = 1;
    for (ptrdiff_t i = 0; i < offset && i < static_cast<ptrdiff_t>(text.size()); ++i)
        if (text[static_cast<size_t>(i)] == '\n') ++line;
    return line;
}

std::vector<Problem> checkDescription(const std::string& path) {
    std::vector<Problem> out;
    auto text = engine::FileUtils::getInstance()->getStringFromFile(path);
    if (!text) {
        out.push_back({path, 0, "file not found"});
        return out;
    }
    checkText(path, *text, out);
    return out;
}

std::vector<Problem> checkResourceTree(const std::string& root, int* filesChecked) {
    std::vector<Problem> out;
    int count = 0;
    std::error_code ec;
    const fs::path rootPath(root);
    for (const char* folder : {"ini", "dat"}) {
        fs::path base = rootPath / folder;
        if (!fs::is_directory(base, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(base, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            if (!it->is_regular_file()) continue;
            const fs::path& file = it->path();
            std::string relative = fs::relative(file, rootPath, ec).generic_string();
            if (file.extension() == ".xml" && std::string(folder) == "ini") {
                ++count;
                for (auto& p : checkDescription(relative)) out.push_back(p);
            } else if (file.extension() == ".dat" && std::string(folder) == "dat") {
                ++count;
                auto bytes = engine::FileUtils::getInstance()->getStringFromFile(relative);
                auto entries = bytes ? packed::readEntries(*bytes) : std::vector<packed::Entry>{};
                if (entries.empty()) {
                    out.push_back({relative, 0, "packed copy holds no entry"});
                    continue;
                }
                for (auto& entry : entries) checkText(relative + " (" + entry.name + ")", entry.data, out);
            }
        }
    }
    if (filesChecked) *filesChecked = count;
    return out;
}

} // namespace xmlcheck
