#include "ml/xml/ReferenceCheck.h"

#include <set>
#include <string_view>
#include <utility>

#include "ml/xml/Loader.h"
#include "ml/xml/ResourcePath.h"

namespace xmlcheck {
namespace {

// A template chain longer than this is not followed (a cycle is the loader's to report).
constexpr int kTemplateDepth = 16;

bool isNodeList(std::string_view tag) { return tag == "children" || tag == "items" || tag == "children_nonscissor"; }

struct Names {
    std::set<std::string> actions, events;
    std::set<std::string> nodes;  // names of the nodes the templates build below the element
    bool open = false;            // a template could not be read: anything may be defined
};

bool isElement(const pugi::xml_node& node) { return node.type() == pugi::node_element; }

void addOwn(const pugi::xml_node& element, Names& names) {
    for (pugi::xml_node list : element.children("actions"))
        for (pugi::xml_node action : list.children())
            if (isElement(action)) names.actions.insert(action.attribute("name").value());
    for (pugi::xml_node lists : element.children("events"))
        for (pugi::xml_node list : lists.children())
            if (isElement(list)) names.events.insert(list.attribute("name").value());
}

void addNodeNames(const pugi::xml_node& root, Names& names) {
    std::vector<pugi::xml_node> todo{root};
    while (!todo.empty()) {
        pugi::xml_node element = todo.back();
        todo.pop_back();
        for (pugi::xml_node list : element.children())
            if (isElement(list) && isNodeList(list.name()))
                for (pugi::xml_node child : list.children())
                    if (isElement(child)) {
                        names.nodes.insert(child.attribute("name").value());
                        todo.push_back(child);
                    }
    }
}

// The element's own names and those of its template chain.
Names namesOf(const pugi::xml_node& element) {
    Names names;
    addOwn(element, names);
    std::string templ = element.attribute("template").value();
    for (int depth = 0; !templ.empty(); ++depth) {
        pugi::xml_document doc;
        if (depth == kTemplateDepth || templ.find("##") != std::string::npos || !xmlLoader::isInsideResources(templ) ||
            !xmlLoader::readDescription(templ, doc, ReadNotes::quiet) || !doc.document_element()) {
            names.open = true;
            break;
        }
        addOwn(doc.document_element(), names);
        addNodeNames(doc.document_element(), names);
        templ = doc.document_element().attribute("template").value();
    }
    return names;
}

class ReferenceChecker {
public:
    ReferenceChecker(const std::string& file, const std::string& text, std::vector<Problem>& out)
        : file_(file), text_(text), out_(out) {}

    void check(const pugi::xml_node& root) {
        const Names rootNames = namesOf(root);
        // Walked with a list, not recursion: the depth of a description is the author's.
        // The flag tells whether the element may stand for a node a template made, with
        // actions of its own (it shares a name with one, or is found by path).
        std::vector<std::pair<pugi::xml_node, bool>> todo{{root, false}};
        while (!todo.empty()) {
            auto [element, borrowed] = todo.back();
            todo.pop_back();
            borrowed = borrowed || element.attribute("path");
            const Names own = borrowed ? Names() : namesOf(element);
            if (!borrowed) checkEvents(element, own);
            checkCallback(element, rootNames);
            for (pugi::xml_node list : element.children())
                if (isElement(list) && isNodeList(list.name()))
                    for (pugi::xml_node child : list.children())
                        if (isElement(child))
                            todo.emplace_back(child, borrowed || own.open || own.nodes.count(child.attribute("name").value()));
        }
    }

private:
    void report(const pugi::xml_node& at, const std::string& message) {
        out_.push_back({file_, lineOf(text_, at.offset_debug()), message});
    }

    void checkEvents(const pugi::xml_node& element, const Names& own) {
        if (own.open) return;
        for (pugi::xml_node lists : element.children("events"))
            for (pugi::xml_node list : lists.children())
                for (pugi::xml_node event : list.children()) {
                    const std::string_view type = event.name();
                    if (type != "runaction" && type != "stopaction") continue;
                    const std::string action = event.attribute("action").value();
                    if (action.find("##") != std::string::npos || own.actions.count(action)) continue;
                    report(event, std::string(type) + " names an action the node does not define [" + action + "]");
                }
    }

    // "runevent:" runs a list of the node the description is loaded into: its root.
    void checkCallback(const pugi::xml_node& element, const Names& rootNames) {
        static const std::string kRunEvent = "runevent:";
        const std::string callback = element.attribute("callback").value();
        if (callback.compare(0, kRunEvent.size(), kRunEvent) != 0 || rootNames.open) return;
        const std::string name = callback.substr(kRunEvent.size());
        if (name.find("##") == std::string::npos && !rootNames.events.count(name))
            report(element, "callback runs an event list the description does not define [" + name + "]");
    }

    const std::string& file_;
    const std::string& text_;
    std::vector<Problem>& out_;
};

} // namespace

void checkReferences(const std::string& file, const std::string& text, const pugi::xml_node& root,
                     std::vector<Problem>& out) {
    ReferenceChecker(file, text, out).check(root);
}

} // namespace xmlcheck
