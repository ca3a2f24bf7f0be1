#include "ml/store/PackedDocument.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "engine/FileUtils.h"
#include "ml/store/AtomicFile.h"
#include "ml/store/PackedFile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kIniPrefix = "ini/";
constexpr std::string_view kXmlSuffix = ".xml";

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The last-write time in 100 ns steps: an edit made a moment after the last
// refresh must still count as newer, or an author would see a stale screen.
bool fileTime(const std::string& path, int64_t& ticks) {
    std::error_code ec;
    auto written = fs::last_write_time(path, ec);
    if (ec) return false;
    auto sinceUnixEpoch = std::chrono::file_clock::to_sys(written).time_since_epoch();
    ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceUnixEpoch).count() / 100;
    return true;
}

std::string underResourceRoot(const std::string& path) {
    auto* files = engine::FileUtils::getInstance();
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
    if (packedFull.empty()) {
        newer = plainFull.find("Resources/ini") != std::string::npos;
    } else {
        int64_t plainTime = 0, packedTime = 0;
        newer = fileTime(plainFull, plainTime) && fileTime(packedFull, packedTime) && plainTime > packedTime;
    }
    if (!newer || !files->isDirectoryExist("dat")) return;

    auto text = files->getStringFromFile(plainPath);
    pugi::xml_document document;
    if (!text || !parseXmlText(document, *text)) return;
    std::string target = packedFull.empty() ? underResourceRoot(packedPath) : packedFull;
    files->createDirectory(fs::path(target).parent_path().string());
    writePackedDocument(target, plainPath, document);
    files->purgeCachedEntries();
}

} // namespace

std::string packedPathFor(const std::string& plainPath) {
    if (!startsWith(plainPath, kIniPrefix) || plainPath.size() < kIniPrefix.size() + kXmlSuffix.size()) return {};
    return "dat/" + plainPath.substr(kIniPrefix.size(), plainPath.size() - kIniPrefix.size() - kXmlSuffix.size()) +
           ".dat";
}

bool parseXmlText(pugi::xml_document& document, std::string_view text) {
    if (document.load_buffer(text.data(), text.size())) return true;
    document.reset();
    return false;
}

std::string compactXmlText(const pugi::xml_document& document) {
    StringWriter writer;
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
    if (text && !text->empty()) parseXmlText(*document, *text);
    return document;
}

XmlDocumentPtr readPackedDocument(const std::string& packedPathIn, const std::string& plainPath) {
    std::string packedPath = packedPathIn.empty() ? packedPathFor(plainPath) : packedPathIn;
    auto* files = engine::FileUtils::getInstance();
    if (!packedPath.empty()) refreshPackedCopy(packedPath, plainPath);

    auto document = std::make_shared<pugi::xml_document>();
    if (!packedPath.empty()) {
        if (auto bytes = files->getStringFromFile(packedPath)) {
            auto text = packed::findEntry(*bytes, plainPath);
            if (text && !text->empty() && parseXmlText(*document, *text)) return document;
        }
    }
    if (auto text = files->getStringFromFile(plainPath)) parseXmlText(*document, *text);
    return document;
}

bool writePackedDocument(const std::string& packedPath, const std::string& entryName,
                         const pugi::xml_document& document) {
    std::string text = compactXmlText(document);
    if (packedPath.empty()) return writeFileAtomically(entryName, text);
    std::string bytes = packed::encodeEntry(entryName, text);
    if (bytes.empty()) return false;
    return writeFileAtomically(packedPath, bytes);
}
