/*
 * Reads XML descriptions either from a packed dat/ copy or from the plain ini/ file, and writes
 * them back in packed form. readDocument derives the packed path when none is given and lets
 * refreshPackedCopy rewrite a copy older than its plain file. It prefers the packed entry when
 * that entry parses, falls back to the plain file, and rejects documents nested deeper than
 * kMaxDocumentDepth. Writing turns the document into compact text, wraps it as a named entry and
 * replaces the file through writeFileAtomically.
 */
#include "ml/store/PackedDocument.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "ml/store/AtomicFile.h"
#include "ml/store/PackedFile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kIniPrefix = "ini/";
constexpr std::string_view kXmlSuffix = ".xml";

// Collects pugixml's output in a string instead of a stream.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// substr clamps to the text's length, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The last-write time in 100 ns steps: an edit made a moment after the last
// refresh must still count as newer, or an author would see a stale screen.
bool fileTime(const std::string& path, int64_t& ticks) {
    std::error_code ec;
    auto written = fs::last_write_time(path, ec);
    if (ec) return false;
    // Converted to the system clock so that times of different files compare on one scale; one
    // second is 10,000,000 ticks.
    auto sinceUnixEpoch = std::chrono::file_clock::to_sys(written).time_since_epoch();
    ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceUnixEpoch).count() / 100;
    return true;
}

std::string underResourceRoot(const std::string& path) {
    auto* files = engine::FileUtils::getInstance();
    // Absolute paths, or any path when the root is empty, are returned as given; otherwise root
    // /game and dat/a.dat give /game/dat/a.dat.
    if (engine::FileUtils::isAbsolutePath(path) || files->getResourceRoot().empty()) return path;
    return (fs::path(files->getResourceRoot()) / path).string();
}

// Development trees keep dat/ in step with ini/: a newer plain description
// rewrites its packed copy. Saves never go through here.
void refreshPackedCopy(const std::string& packedPath, const std::string& plainPath) {
    if (!startsWith(plainPath, kIniPrefix)) return;
    auto* files = engine::FileUtils::getInstance();
    std::string plainFull = files->fullPathForFilename(plainPath);
    if (plainFull.empty()) return;
    std::string packedFull = files->fullPathForFilename(packedPath);
    bool newer = false;
    // With no packed copy at all, a copy is made only when the plain file's full path contains
    // Resources/ini.
    if (packedFull.empty()) {
        newer = plainFull.find("Resources/ini") != std::string::npos;
    } else {
        int64_t plainTime = 0, packedTime = 0;
        // If either time cannot be read, the plain file does not count as newer and the copy is
        // left as it is.
        newer = fileTime(plainFull, plainTime) && fileTime(packedFull, packedTime) && plainTime > packedTime;
    }
    // Nothing is written unless a dat folder is found through the file utilities.
    if (!newer || !files->isDirectoryExist("dat")) return;

    auto text = files->getStringFromFile(plainPath);
    pugi::xml_document document;
    // A plain file that does not parse leaves the old packed copy in place.
    if (!text || !parseXmlText(document, *text)) return;
    std::string target = packedFull.empty() ? underResourceRoot(packedPath) : packedFull;
    files->createDirectory(fs::path(target).parent_path().string());
    writePackedDocument(target, plainPath, document);
    // Cached lookups are purged after the write, before readDocument goes on to read the packed
    // path.
    files->purgeCachedEntries();
}

} // namespace

std::string packedPathFor(const std::string& plainPath) {
    // Only paths under ini/ map to a packed path: ini/units/a.xml becomes dat/units/a.dat.
    if (!startsWith(plainPath, kIniPrefix) || plainPath.size() < kIniPrefix.size() + kXmlSuffix.size()) return {};
    return "dat/" + plainPath.substr(kIniPrefix.size(), plainPath.size() - kIniPrefix.size() - kXmlSuffix.size()) +
           ".dat";
}

bool parseXmlText(pugi::xml_document& document, std::string_view text) {
    if (document.load_buffer(text.data(), text.size())) return true;
    // The reset makes a failed parse leave an empty document.
    document.reset();
    return false;
}

std::string compactXmlText(const pugi::xml_document& document) {
    StringWriter writer;
    // No indentation and no declaration, giving the shortest text; this is the form written into
    // packed entries.
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.text;
}

std::string indentedXmlText(const pugi::xml_document& document) {
    StringWriter writer;
    document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    return writer.text;
}

XmlDocumentPtr readPackedDocumentFromMemory(std::string_view packedBytes, std::string_view entryName) {
    auto document = std::make_shared<pugi::xml_document>();
    auto text = packed::findEntry(packedBytes, entryName);
    // A missing or empty entry gives an empty document, never nullptr.
    if (text && !text->empty()) parseXmlText(*document, *text);
    return document;
}

std::pair<int, int> lineAndColumnOf(std::string_view text, ptrdiff_t offset) {
    int line = 1, column = 1;
    for (ptrdiff_t i = 0; i < offset && i < static_cast<ptrdiff_t>(text.size()); ++i) {
        if (text[static_cast<size_t>(i)] == '\n') { ++line; column = 1; } else { ++column; }
    }
    return {line, column};
}

// Walks the tree depth-first in a loop instead of by recursion. The children of the document are
// at depth 1, and the first element deeper than maxDepth is returned.
pugi::xml_node elementDeeperThan(const pugi::xml_node& document, int maxDepth) {
    pugi::xml_node node = document.first_child();
    int depth = 1;
    while (node) {
        if (depth > maxDepth && node.type() == pugi::node_element) return node;
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
            // Climbing back up to the document ends the walk.
            if (node == document) return {};
        }
        if (node) node = node.next_sibling();
    }
    return {};
}

bool readDocument(const std::string& packedPathIn, const std::string& plainPath, pugi::xml_document& doc,
                  ReadNotes notes, std::string* textOut) {
    doc.reset();
    // An empty packed path is derived from the plain path; for paths outside ini/ the derived path
    // is empty too, and only the plain file is read.
    std::string packedPath = packedPathIn.empty() ? packedPathFor(plainPath) : packedPathIn;
    auto* files = engine::FileUtils::getInstance();
    if (!packedPath.empty()) refreshPackedCopy(packedPath, plainPath);

    const bool logged = notes == ReadNotes::logged;
    std::optional<std::string> text;
    std::string source = plainPath;
    bool parsed = false;
    if (!packedPath.empty()) {
        // The packed copy is used only when the file exists, holds an entry named after the plain
        // path, and that entry parses; otherwise the plain file is read.
        if (auto bytes = files->getStringFromFile(packedPath)) {
            text = packed::findEntry(*bytes, plainPath);
            parsed = text && !text->empty() && parseXmlText(doc, *text);
            if (parsed) source = packedPath;
        }
    }
    if (!parsed) {
        text = files->getStringFromFile(plainPath);
        if (!text) return false;
        // Parsed here rather than through parseXmlText so that the result's offset is kept for the
        // message.
        pugi::xml_parse_result result = doc.load_buffer(text->data(), text->size());
        if (!result) {
            doc.reset();
            if (logged) {
                auto [line, column] = lineAndColumnOf(*text, result.offset);
                engine::log("cannot parse description [" + plainPath + "] at line " + std::to_string(line) +
                            ", column " + std::to_string(column) + ": " + result.description());
            }
            return false;
        }
    }
    // The depth limit applies to packed and plain text alike; source names whichever of them was
    // used.
    if (pugi::xml_node deep = elementDeeperThan(doc, kMaxDocumentDepth)) {
        if (logged)
            engine::log("description nested deeper than " + std::to_string(kMaxDocumentDepth) + " levels [" + source +
                        "] at line " + std::to_string(lineAndColumnOf(*text, deep.offset_debug()).first));
        doc.reset();
        return false;
    }
    // textOut gets the text that was parsed: the packed entry or the plain file.
    if (textOut) *textOut = std::move(*text);
    return true;
}

XmlDocumentPtr readPackedDocument(const std::string& packedPath, const std::string& plainPath) {
    auto document = std::make_shared<pugi::xml_document>();
    // The result is ignored: on failure the returned document is empty, not null.
    readDocument(packedPath, plainPath, *document);
    return document;
}

bool writePackedDocument(const std::string& packedPath, const std::string& entryName,
                         const pugi::xml_document& document) {
    std::string text = compactXmlText(document);
    // An empty packed path writes the compact text plainly, to the entry name used as the file
    // path.
    if (packedPath.empty()) return writeFileAtomically(entryName, text);
    std::string bytes = packed::encodeEntry(entryName, text);
    // An empty encoding counts as failure, and nothing is written.
    if (bytes.empty()) return false;
    return writeFileAtomically(packedPath, bytes);
}
