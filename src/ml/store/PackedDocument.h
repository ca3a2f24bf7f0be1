#pragma once
// XML documents kept in packed files: the save files and the dat/ copies of
// the descriptions under ini/.
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

using XmlDocumentPtr = std::shared_ptr<pugi::xml_document>;

// The document of the entry named plainPath inside the packed file, else the
// plain file at plainPath; never null, empty when neither gives a document.
// With an empty packedPath and a plainPath under "ini/", the packed copy is
// "dat/" + the path without "ini/" and ".xml" + ".dat". In a development tree
// (a "dat" folder among the resources) a newer plain description first
// refreshes its packed copy.
XmlDocumentPtr readPackedDocument(const std::string& packedPath, const std::string& plainPath);

// The same walk over packed bytes already in memory, without any fallback.
XmlDocumentPtr readPackedDocumentFromMemory(std::string_view packedBytes, std::string_view entryName);

// Writes a packed file of one entry (entryName, the compact document text),
// replacing the old file as a whole. With an empty packedPath the compact
// text goes to the plain file entryName instead. False when it could not be
// written; the old file is then untouched.
bool writePackedDocument(const std::string& packedPath, const std::string& entryName,
                         const pugi::xml_document& document);

// "ini/a/b.xml" -> "dat/a/b.dat"; empty for any other path.
std::string packedPathFor(const std::string& plainPath);

// No declaration, no indentation, no line breaks.
std::string compactXmlText(const pugi::xml_document& document);
// Tab-indented, with the XML declaration.
std::string indentedXmlText(const pugi::xml_document& document);
// Parses text into the document; on failure leaves it empty and returns false.
bool parseXmlText(pugi::xml_document& document, std::string_view text);
