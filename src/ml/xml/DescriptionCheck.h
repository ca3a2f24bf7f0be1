#pragma once
// Checks description files the way the game will read them, for content
// authors: XML that does not parse, unknown types, properties, actions and
// event types, templates, images, atlas frames, fonts and sounds that cannot
// be found.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace xmlcheck {

struct Problem {
    std::string file;
    int line = 0;
    std::string message;
};

// Checks one description (a path through the search paths, e.g. "ini/a.xml").
std::vector<Problem> checkDescription(const std::string& path);
// Checks every .xml under <root>/ini and every packed copy under <root>/dat.
std::vector<Problem> checkResourceTree(const std::string& root, int* filesChecked = nullptr);

// Other parts of the game add checks for their own file kinds (units, maps, ...):
// every checker looks at each file and reports problems; it returns true when it
// recognised the file (the node-description checks are then skipped).
struct FileKindChecker {
    std::string name;
    std::function<bool(const std::string& path, const std::string& text, std::vector<Problem>& out)> check;
};
void addFileKindChecker(FileKindChecker checker);
// The node checks (types, properties, images, atlas frames, fonts, sounds,
// actions, events, paths) for a root whose own attributes another checker
// reads, such as a unit's: its children, actions and events.
void checkNodeParts(const std::string& file, const std::string& text, const pugi::xml_node& root,
                    std::vector<Problem>& out);

// The line (from 1) of a byte offset in a text, for reports.
int lineOf(const std::string& text, ptrdiff_t offset);

} // namespace xmlcheck
