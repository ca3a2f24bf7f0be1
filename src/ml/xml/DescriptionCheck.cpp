/*
 * Checks description text without building any game objects. checkText parses a text and stops at
 * an XML error or at excess depth. It then offers the text to the sound-table check and to every
 * registered file-kind checker. Only when none of them claims the text, and the root looks like a
 * node description, does it run FileChecker over the node tree, the template chain and the
 * references. FileChecker appends Problems to the caller's vector and keeps only a reference to
 * the text for line numbers, so the text must outlive it. checkResourceTree walks the ini and dat
 * folders: loose XML goes through checkDescription and each entry of a packed copy goes through
 * checkText.
 */
#include "ml/xml/DescriptionCheck.h"

#include <pugixml.hpp>

#include <filesystem>
#include <map>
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
#include "ml/xml/ResourceCheck.h"
#include "ml/xml/ResourcePath.h"

namespace fs = std::filesystem;

namespace xmlcheck {
namespace {
// The list is created on first call, so addFileKindChecker can run from any other file's static
// setup without depending on the order in which files are initialised.
std::vector<FileKindChecker>& checkers() {
    static std::vector<FileKindChecker> list;
    return list;
}

// Attributes a node element may carry besides the property table's names.
bool isStructuralAttribute(const std::string& name) {
    // These are the names the loader reads itself: getorbuild_node reads type, template, name and
    // path, and loadChildren reads ratio and offset for parallax children.
    static const std::set<std::string> names = {"type", "template", "name", "path", "ratio", "offset"};
    return names.count(name) != 0;
}

// Walks one node description and reports each finding as a Problem in the caller's vector, with
// the line taken from the element's byte offset in the kept text.
class FileChecker {
public:
    FileChecker(std::string file, const std::string& text, std::vector<Problem>& out) : file_(std::move(file)), text_(text), out_(out) {}

    void report(const pugi::xml_node& at, const std::string& message) {
        out_.push_back({file_, at ? lineOf(text_, at.offset_debug()) : 0, message});
    }

    // Node elements are walked with a list of their own, not by recursion:
    // the depth of a file is the author's to choose. Without `rootAttributes`
    // the root's own attributes are another reader's (a unit's properties).
    void checkNodeTree(const pugi::xml_node& root, bool rootAttributes = true) {
        // The stack takes the place of recursion. Children are pushed in reverse, so they pop in
        // document order: nested [A,B,C] becomes pending [...,C,B,A] and A is checked first.
        std::vector<pugi::xml_node> pending{root};
        std::vector<pugi::xml_node> nested;
        while (!pending.empty()) {
            pugi::xml_node element = pending.back();
            pending.pop_back();
            nested.clear();
            // Only the root itself can have its attributes skipped; every deeper element always
            // has its attributes checked.
            checkNodeElement(element, nested, rootAttributes || element != root);
            pending.insert(pending.end(), nested.rbegin(), nested.rend());
        }
    }

    void checkNodeElement(const pugi::xml_node& element, std::vector<pugi::xml_node>& nested, bool attributes = true) {
        // Attributes named under propertylinks are passed to linked nodes, so they are not
        // reported as unknown properties.
        std::set<std::string> links;
        for (auto child : element.children("propertylinks"))
            for (auto link : child.children()) links.insert(link.attribute("name").value());

        std::string type = element.attribute("type").value();
        std::string templ = element.attribute("template").value();
        // A value holding "##" is a macro that is expanded only when the game loads, so it cannot
        // be judged here.
        if (!type.empty() && type.find("##") == std::string::npos && !Factory::shared().isRegistered(type))
            report(element, "unknown type [" + type + "]");
        // Templates outside the resources are not looked up here, because reportPathsOutside
        // already reports them.
        if (!templ.empty() && templ.find("##") == std::string::npos && xmlLoader::isInsideResources(templ) &&
            !descriptionExists(templ))
            report(element, "template not found [" + templ + "]");
        reportPathsOutside(element);
        for (auto attribute : element.attributes()) {
            // When attributes are off, the loop ends before the first attribute, but the children
            // below are still checked.
            if (!attributes) break;
            std::string name = attribute.name(), value = attribute.value();
            if (isStructuralAttribute(name) || links.count(name)) continue;
            int id = xmlLoader::propertyId(name);
            if (id == xmlLoader::kUnknownProperty) {
                report(element, "unknown property [" + name + "]");
                continue;
            }
            // Image names outside the resources are left to reportPathsOutside, so the same value
            // is not reported twice.
            if ((id == xmlLoader::kImage || id == xmlLoader::kImageN || id == xmlLoader::kImageS ||
                 id == xmlLoader::kImageD) && xmlLoader::isInsideResources(value))
                reportMissing(element, missingImage(value));
            if (id == xmlLoader::kFont || id == xmlLoader::kFontTTF) reportMissing(element, missingFont(value));
            if (id == xmlLoader::kSound) reportMissing(element, missingSound(value));
            if ((id == xmlLoader::kAction || id == xmlLoader::kAnimation) && value.find("##") == std::string::npos)
                checkAction(element, value);
            // propertyNumberProblem returns empty when the value fits the property, so only real
            // problems are reported.
            if (std::string problem = propertyNumberProblem(id, value); !problem.empty())
                report(element, name + " " + numbertext::quoted(value) + " " + problem);
        }
        // A parallax node takes every element child, as loadChildren does; other nodes take only
        // <node> children.
        const bool parallax = type == "paralax";
        for (auto child : element.children()) {
            if (child.type() != pugi::node_element) continue;
            std::string tag = child.name();
            if (tag == "children") {
                for (auto node : child.children())
                    if (node.type() == pugi::node_element && (parallax || std::string_view(node.name()) == "node"))
                        nested.push_back(node);
            } else if (tag == "actions") {
                // Each child's "value" is parsed the way loadActions parses it when the game
                // loads.
                for (auto action : child.children())
                    if (action.type() == pugi::node_element) checkAction(action, action.attribute("value").value());
            } else if (tag == "events") {
                // Events sit two levels down (events, then list, then event), and the event's tag
                // is its factory type name.
                for (auto list : child.children())
                    for (auto event : list.children()) {
                        if (event.type() != pugi::node_element) continue;
                        if (!Factory::shared().isRegistered(event.name()))
                            report(event, "unknown event type [" + std::string(event.name()) + "]");
                        else if (std::string_view(event.name()) == "playsound")
                            reportMissing(event, missingSound(event.attribute("sound").value()));
                    }
            } else if (tag == "items" || tag == "children_nonscissor") {
                // Elements under items and children_nonscissor are walked as nodes in their own
                // right.
                for (auto item : child.children())
                    if (item.type() == pugi::node_element) nested.push_back(item);
            }
        }
    }

    // The missing* helpers return an empty text when the resource is found, so nothing is reported
    // then.
    void reportMissing(const pugi::xml_node& at, const std::string& message) {
        if (!message.empty()) report(at, message);
    }

    // The game refuses files named outside the resources (a shared level pack must stay in its folder).
    void reportPathsOutside(const pugi::xml_node& element) {
        // A template, or any property that namesFile lists (images, fonts, sound, resource), must
        // name a path inside the resources.
        for (auto attribute : element.attributes()) {
            std::string name = attribute.name(), value = attribute.value();
            if (value.find("##") != std::string::npos) continue;
            if ((name == "template" || xmlLoader::namesFile(xmlLoader::propertyId(name))) &&
                !xmlLoader::isInsideResources(value))
                report(element, "path outside the resources [" + value + "]");
        }
    }

    // A template chain that leads back to this file: the loader refuses it.
    void checkTemplateLoops(const std::string& path, const pugi::xml_node& root) {
        // Each file's template list is read at most once per call and then served from this map.
        std::map<std::string, std::vector<std::string>> named;  // file -> templates it names
        auto templatesOf = [&](const std::string& file) -> const std::vector<std::string>& {
            auto it = named.find(file);
            if (it != named.end()) return it->second;
            std::vector<std::string> list;
            pugi::xml_document doc;
            // A file that cannot be read still gets an empty, cached list, so the search treats it
            // as a dead end.
            if (xmlLoader::readDescription(file, doc, ReadNotes::quiet))
                forEachElement(doc, [&](const pugi::xml_node& e) {
                    if (std::string t = e.attribute("template").value(); isFollowed(t)) list.push_back(normal(t));
                });
            // std::map keeps references valid across later inserts, so the returned list stays
            // usable while other files are added.
            return named.emplace(file, std::move(list)).first->second;
        };
        const std::string self = normal(path);
        std::set<std::string> reported;
        forEachElement(root, [&](const pugi::xml_node& element) {
            std::string first = element.attribute("template").value();
            // Once one template has led to a loop report, later elements naming the same file are
            // skipped, so each loop is reported once.
            if (!isFollowed(first) || reported.count(normal(first))) return;
            // Breadth first from the named file, remembering how each file was reached.
            std::map<std::string, std::string> cameFrom{{normal(first), self}};
            std::vector<std::string> queue{normal(first)};
            for (size_t i = 0; i < queue.size(); ++i) {
                const std::string file = queue[i];
                // For the chain a→b→c→a, cameFrom is {b:a, c:b, a:c}, so chain becomes [a,c,b] and
                // the text reads "a -> b -> c -> a". A file naming itself gives "a -> a".
                if (file == self) {
                    std::vector<std::string> chain{self};
                    for (std::string at = cameFrom[self]; at != self; at = cameFrom[at]) chain.push_back(at);
                    std::string text = self;
                    for (auto it = chain.rbegin(); it != chain.rend(); ++it) text += " -> " + *it;
                    report(element, "template loop: " + text);
                    reported.insert(normal(first));
                    return;
                }
                for (const std::string& next : templatesOf(file))
                    if (cameFrom.emplace(next, file).second) queue.push_back(next);
            }
        });
    }

    void checkAction(const pugi::xml_node& at, const std::string& text) {
        if (text.find("##") != std::string::npos || text.empty()) return;
        std::vector<std::string> messages;
        // The global log sink is swapped out while the action loads, so the loader's messages are
        // collected here instead of printed. The previous sink is then put back.
        engine::LogSink previous = engine::logSink();
        engine::setLogSink([&](const std::string& m, bool) { messages.push_back(m); });
        auto action = xmlLoader::load_action(text);
        engine::setLogSink(std::move(previous));
        for (auto& m : messages) {
            // Messages that begin "action string: " are dropped and never reported.
            if (m.rfind("action string: ", 0) == 0) continue;
            // The checker loads no atlas: a frame an action names is looked up in its atlas file.
            if (std::string frame = bracketed(m); frame.find("::") != std::string::npos &&
                (m.rfind("image file not found [", 0) == 0 || m.rfind("cannot create animation. Path [", 0) == 0)) {
                if (m.rfind("image file not found [", 0) == 0) reportMissing(at, missingImage(frame));
                continue;
            }
            report(at, m);
        }
        // A parse that yields no action and logs nothing would otherwise pass silently.
        if (!action && messages.empty()) report(at, "action gives nothing [" + text + "]");
    }

private:
    // The text between the first "[" and the last "]" of a message.
    static std::string bracketed(const std::string& message) {
        // "image file not found [a::b]" gives "a::b". Taking the first "[" and the last "]" keeps
        // any brackets inside the name.
        const size_t open = message.find('['), close = message.rfind(']');
        return open != std::string::npos && close != std::string::npos && close > open
                   ? message.substr(open + 1, close - open - 1)
                   : std::string();
    }
    // Applies the same test that checkNodeElement uses before looking up a template.
    static bool isFollowed(const std::string& templ) {
        return !templ.empty() && templ.find("##") == std::string::npos && xmlLoader::isInsideResources(templ);
    }
    // "ini/./x/../b.xml" becomes "ini/b.xml", so different spellings of one file compare equal.
    static std::string normal(const std::string& path) { return fs::path(path).lexically_normal().generic_string(); }

    template <class Visit>
    static void forEachElement(const pugi::xml_node& top, Visit visit) {
        // Visits elements depth first in document order (children are pushed last to first). A
        // document node passed as top is not visited itself, but its elements are.
        std::vector<pugi::xml_node> pending{top};
        while (!pending.empty()) {
            pugi::xml_node node = pending.back();
            pending.pop_back();
            if (node.type() == pugi::node_element) visit(node);
            for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
                if (child.type() == pugi::node_element) pending.push_back(child);
        }
    }

    // file_ becomes the label on every Problem. The text is held by reference and must outlive the
    // checker.
    std::string file_;
    const std::string& text_;
    std::vector<Problem>& out_;
};

// templatePath: the path templates name this file by (empty for packed copies).
void checkText(const std::string& label, const std::string& text, std::vector<Problem>& out,
               const std::string& templatePath) {
    pugi::xml_document doc;
    // load_buffer parses a copy of the bytes, so the document does not depend on the lifetime of
    // text.
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result) {
        out.push_back({label, lineOf(text, result.offset), std::string("XML error: ") + result.description()});
        return;
    }
    // The depth test stops the check before any walk, matching the game's own refusal of such
    // files.
    if (pugi::xml_node deep = elementDeeperThan(doc, kMaxDocumentDepth)) {
        out.push_back({label, lineOf(text, deep.offset_debug()),
                       "nested deeper than " + std::to_string(kMaxDocumentDepth) + " levels: the game refuses the file"});
        return;
    }
    // A text recognised as a sound table is finished here.
    if (checkSoundTable(label, text, out)) return;
    // Every checker looks at the file, so one that only reviews (numbers) need not come first.
    bool claimed = false;
    // check runs before the ||, so every checker sees the file even after an earlier one has
    // claimed it. Writing "claimed || check" would skip the later checkers.
    for (auto& checker : checkers()) claimed = checker.check(label, text, out) || claimed;
    if (claimed) return;
    pugi::xml_node root = doc.document_element();
    if (!root) {
        out.push_back({label, 0, "no root element"});
        return;
    }
    // Node descriptions name a type or a template on their root, or are a root "node"
    // loaded into a node the code made; other data files are left to their checkers.
    const bool node = root.attribute("type") || root.attribute("template") || std::string_view(root.name()) == "node";
    if (node) {
        FileChecker checker(label, text, out);
        checker.checkNodeTree(root);
        // Packed copies pass an empty template path, because templates cannot name them, so they
        // get no loop check.
        if (!templatePath.empty()) checker.checkTemplateLoops(templatePath, root);
    }
    if (node) checkReferences(label, text, root, out);
}
}

// Passes false so the root's own attributes are left to the calling checker, while its children,
// actions and events are still checked.
void checkNodeParts(const std::string& file, const std::string& text, const pugi::xml_node& root,
                    std::vector<Problem>& out) {
    FileChecker(file, text, out).checkNodeTree(root, false);
}

// Checkers run in the order they were added.
void addFileKindChecker(FileKindChecker checker) { checkers().push_back(std::move(checker)); }

int lineOf(const std::string& text, ptrdiff_t offset) {
    int line = 1;
    for (ptrdiff_t i = 0; i < offset && i < static_cast<ptrdiff_t>(text.size()); ++i)
        if (text[static_cast<size_t>(i)] == '\n') ++line;
    return line;
}

std::vector<Problem> checkDescription(const std::string& path) {
    std::vector<Problem> out;
    // The path goes through the engine's search paths, as the game reads it.
    auto text = engine::FileUtils::getInstance()->getStringFromFile(path);
    if (!text) {
        out.push_back({path, 0, "file not found"});
        return out;
    }
    // The path serves both as the report label and as the name templates use, so the loop check
    // applies.
    checkText(path, *text, out, path);
    return out;
}

std::vector<Problem> checkResourceTree(const std::string& root, int* filesChecked) {
    std::vector<Problem> out;
    // The resource-check state is reset once, before any file of this walk is checked.
    resetResourceCheck();
    int count = 0;
    std::error_code ec;
    const fs::path rootPath(root);
    // Only these two folders are walked, and a folder that is missing is skipped.
    for (const char* folder : {"ini", "dat"}) {
        fs::path base = rootPath / folder;
        if (!fs::is_directory(base, ec)) continue;
        // The error-code overloads never throw, and an error ends the walk of that folder.
        for (auto it = fs::recursive_directory_iterator(base, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            if (!it->is_regular_file()) continue;
            const fs::path& file = it->path();
            // The path is made relative to root, in the form checkDescription expects, such as
            // "ini/a.xml".
            std::string relative = fs::relative(file, rootPath, ec).generic_string();
            if (file.extension() == ".xml" && std::string(folder) == "ini") {
                ++count;
                for (auto& p : checkDescription(relative)) out.push_back(p);
            } else if (file.extension() == ".dat" && std::string(folder) == "dat") {
                ++count;
                auto bytes = engine::FileUtils::getInstance()->getStringFromFile(relative);
                // An unreadable packed file and one with no entries both end up with this single
                // problem.
                auto entries = bytes ? packed::readEntries(*bytes) : std::vector<packed::Entry>{};
                if (entries.empty()) {
                    out.push_back({relative, 0, "packed copy holds no entry"});
                    continue;
                }
                // The label carries the entry's name, so "dat/a.dat (b)" shows which entry is at
                // fault.
                for (auto& entry : entries) checkText(relative + " (" + entry.name + ")", entry.data, out, "");
            }
        }
    }
    // filesChecked counts the .xml and .dat files visited, not the entries inside packed copies.
    if (filesChecked) *filesChecked = count;
    return out;
}

} // namespace xmlcheck
