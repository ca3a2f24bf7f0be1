#pragma once
// Reads an XML document through the game's search paths.
#include <string>

#include <pugixml.hpp>

// Parses the file found for `path` into `doc`. A file that cannot be read
// is logged and leaves `doc` empty, with the status "file not found".
pugi::xml_parse_result readXmlDocument(const std::string& path, pugi::xml_document& doc);
