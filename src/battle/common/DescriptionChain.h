#pragma once
// A description file read together with its "template" chain, for looking up
// single values without building the node: the file's own value wins over
// its template's, as when the node is loaded.
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace battle {

class DescriptionChain {
public:
    // False when the file itself cannot be read; a broken template only ends the chain.
    bool read(const std::string& path);

    // The attribute of the element at `elementPath` ("/"-separated child
    // names from the root, "" for the root); empty when none has it.
    pugi::xml_attribute attribute(const std::string& elementPath, const char* name) const;

private:
    std::vector<std::unique_ptr<pugi::xml_document>> documents_;
};

} // namespace battle
