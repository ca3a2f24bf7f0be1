/*
 * Reads a description file and follows its "template" attribute, file after file. Each template
 * value is expanded by the macro parser first. The documents are kept in order, from the file to
 * its furthest template, and lookups take the first document that has the attribute. The chain
 * stops at an empty template, a template outside the resources, an unreadable file, or kMaxChain
 * documents.
 */
#include "battle/common/DescriptionChain.h"

#include <sstream>

#include "engine/Log.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/ResourcePath.h"

namespace battle {
namespace {

// A template naming itself (or a loop of them) must not read forever.
constexpr size_t kMaxChain = 16;

// Empty path parts are skipped, so "" stays at the root and "a//b" equals "a/b". A missing child
// yields a null node, and attribute lookups on it come back empty.
pugi::xml_node childAt(pugi::xml_node node, const std::string& elementPath) {
    std::istringstream parts(elementPath);
    std::string part;
    while (node && std::getline(parts, part, '/'))
        if (!part.empty()) node = node.child(part.c_str());
    return node;
}

} // namespace

bool DescriptionChain::read(const std::string& path) {
    documents_.clear();
    std::string next = path;
    while (!next.empty()) {
        // A file that names itself is read kMaxChain times before this limit stops it; the log
        // names the starting path.
        if (documents_.size() == kMaxChain) {
            engine::log("description: template chain too long [" + path + "]");
            break;
        }
        // Templates are named by the files; they stay inside the resources.
        if (!documents_.empty() && !xmlLoader::allowResourcePath(next)) break;
        auto doc = std::make_unique<pugi::xml_document>();
        // An unreadable file, or one with no root element, ends the chain and keeps the documents
        // already read.
        if (!xmlLoader::readDescription(next, *doc) || !doc->document_element()) break;
        next = xmlLoader::macros::parse(doc->document_element().attribute("template").value());
        documents_.push_back(std::move(doc));
    }
    return !documents_.empty();
}

// Documents are searched file first, so the file's own value hides any template's value.
pugi::xml_attribute DescriptionChain::attribute(const std::string& elementPath, const char* name) const {
    for (const auto& doc : documents_)
        if (pugi::xml_attribute a = childAt(doc->document_element(), elementPath).attribute(name)) return a;
    return {};
}

} // namespace battle
