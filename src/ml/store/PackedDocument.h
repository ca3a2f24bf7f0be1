#pragma once
// XML documents kept in packed files: the save files and the dat/ copies of
// the descriptions under ini/.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <pugixml.hpp>

using XmlDocumentPtr = std::shared_ptr<pugi::xml_document>;

// Whether a failed read says why in the log.
enum class ReadNotes { quiet, logged };

// Deeper documents are refused: nothing the game writes or ships comes near,
// and walks over a tree must not follow a hostile depth.
constexpr int kMaxDocumentDepth = 256;

// The one reader of XML files (descriptions, tables, texts, saves): the entry
// named plainPath inside the packed file, else the plain file at plainPath.
// With an empty packedPath and a plainPath under "ini/", the packed copy is
// "dat/" + the path without "ini/" and ".xml" + ".dat". In a development tree
// (a "dat" folder among the resources) a newer plain description first
// refreshes its packed copy, or makes the first one. False, with doc empty,
// when neither gives a document or it is nested deeper than the limit; a
// missing file is never logged, bad XML and too deep a document are when
// notes say so. `text`, when given, receives the text that was parsed.
bool readDocument(const std::string& packedPath, const std::string& plainPath, pugi::xml_document& doc,
                  ReadNotes notes = ReadNotes::quiet, std::string* text = nullptr);

// readDocument into a new document; never null, empty when nothing was read.
XmlDocumentPtr readPackedDocument(const std::string& packedPath, const std::string& plainPath);

// The first element deeper than maxDepth levels below the document, or an
// empty node; walks the tree without recursion.
pugi::xml_node elementDeeperThan(const pugi::xml_node& document, int maxDepth);

// The line and column (from 1) of a byte offset in a text, for messages.
std::pair<int, int> lineAndColumnOf(std::string_view text, ptrdiff_t offset);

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
