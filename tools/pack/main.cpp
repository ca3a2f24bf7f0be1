// velmarch-pack: lists, unpacks and writes the game's packed XML files (the
// saves and the dat/ copies of the descriptions), with the game's own code.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Log.h"
#include "ml/store/AtomicFile.h"
#include "ml/store/PackedDocument.h"
#include "ml/store/PackedFile.h"
#include "shell/cli/Parser.h"

namespace fs = std::filesystem;

namespace {

// Status 2, for a wrong command line, comes from cli.wrong and cli.parse, not from these
// constants.
constexpr int kOk = 0;
constexpr int kFailed = 1;

int failed(const std::string& message) {
    engine::errorLog(message);
    return kFailed;
}

// The file is opened in binary mode so the bytes are read unchanged. A file that cannot be opened
// or fails while reading gives nullopt, while an empty file gives an empty string.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// A packed file's entries, with a warning when the walk stopped short.
std::optional<std::vector<packed::Entry>> readPacked(const std::string& path) {
    auto bytes = readFile(path);
    if (!bytes) return std::nullopt;
    size_t walked = 0;
    // walked receives how many leading bytes formed whole entries. The rest is reported, but the
    // entries found so far are still returned.
    auto entries = packed::readEntries(*bytes, &walked);
    if (walked < bytes->size())
        engine::log(path + ": bytes " + std::to_string(walked) + " to " + std::to_string(bytes->size()) +
                    " do not form a whole entry and were skipped");
    return entries;
}

// Each entry is printed as its data size, a tab and its name. A file with no entries prints
// nothing and then fails with status 1.
int list(const std::string& path) {
    auto entries = readPacked(path);
    if (!entries) return failed("cannot read " + path);
    for (const auto& entry : *entries) std::cout << entry.data.size() << "\t" << entry.name << "\n";
    if (entries->empty()) return failed(path + ": no entries");
    return kOk;
}

int unpack(const std::string& path, const std::string& out) {
    auto entries = readPacked(path);
    if (!entries) return failed("cannot read " + path);
    if (entries->empty()) return failed(path + ": no entries");
    if (entries->size() > 1)
        engine::log(path + " holds " + std::to_string(entries->size()) + " entries; unpacking the first, " +
                    entries->front().name);

    const std::string& text = entries->front().data;
    pugi::xml_document document;
    // When the entry parses as XML it is rewritten indented; otherwise the raw text is kept.
    std::string xml = parseXmlText(document, text) ? indentedXmlText(document) : text;
    // An empty document is taken as the sign that parsing failed.
    if (document.empty()) engine::log(path + ": the entry is not well-formed XML; written as it is");

    if (out.empty()) {
        std::cout << xml;
        // Checking the stream after writing turns a failed write to standard output into status 1.
        return std::cout ? kOk : kFailed;
    }
    if (!writeFileAtomically(out, xml)) return failed("cannot write " + out);
    return kOk;
}

int pack(const std::string& iniDir, const std::string& datDir) {
    std::error_code ec;
    std::vector<fs::path> sources;
    for (auto it = fs::recursive_directory_iterator(iniDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".xml") sources.push_back(it->path());
    }
    if (ec) return failed("cannot walk " + iniDir + ": " + ec.message());
    // Sorting gives a fixed order for packing and logging, whatever order the directory walk
    // returned.
    std::sort(sources.begin(), sources.end());

    int failures = 0;
    for (const auto& source : sources) {
        // With iniDir "Resources/ini" and source "Resources/ini/a/b.xml", relative is "a/b.xml",
        // target is DAT_DIR/a/b.dat, and the entry name is "ini/a/b.xml".
        fs::path relative = source.lexically_relative(iniDir);
        fs::path target = fs::path(datDir) / relative;
        target.replace_extension(".dat");

        auto text = readFile(source.string());
        pugi::xml_document document;
        // The steps run in order, and the first that fails logs its message and falls through to
        // ++failures. Only a file that passes every step reaches continue, which skips the count.
        if (!text) {
            failed("cannot read " + source.string());
        } else if (pugi::xml_parse_result parsed = document.load_buffer(text->data(), text->size()); !parsed) {
            failed(source.string() + ": " + parsed.description() + " at byte " + std::to_string(parsed.offset));
        } else if (fs::create_directories(target.parent_path(), ec), ec) {
            failed("cannot create " + target.parent_path().string() + ": " + ec.message());
        } else if (!writePackedDocument(target.string(), "ini/" + relative.generic_string(), document)) {
            failed("cannot write " + target.string());
        } else {
            continue;
        }
        ++failures;
    }
    // Reports how many files were packed out of those found; for example, 10 sources with 2
    // failures prints "packed 8 of 10".
    std::cout << "packed " << sources.size() - static_cast<size_t>(failures) << " of " << sources.size()
              << " files into " << datDir << "\n";
    // A single failed file makes the whole run exit with 1, even though the other files were still
    // written.
    return failures ? kFailed : kOk;
}

// The error_code overload turns a missing or unreadable path into false instead of an exception.
bool isFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

} // namespace

int main(int argc, char** argv) {
    shell::cli::Parser cli("velmarch-pack", "velmarch-pack COMMAND ...",
                           "Looks into the game's packed XML files and writes them, with the game's own code.\n"
                           "Packed files are the saves in the player's folder (savedata.dat, savedata2.dat)\n"
                           "and the copies of the descriptions under dat/.");
    std::string file, out, iniDir, datDir;
    auto& listing = cli.command("list", "list FILE", "list the entries of a packed file (size and name)");
    listing.operand("FILE", file, "a packed file", true);
    auto& unpacking = cli.command("unpack", "unpack FILE [OUT]",
                                  "write the first entry of a packed file as indented "
                                  "XML to OUT, or to standard output");
    unpacking.operand("FILE", file, "a packed file", true);
    unpacking.operand("OUT", out, "the XML file to write (default: standard output)");
    auto& packing = cli.command("pack", "pack INI_DIR DAT_DIR",
                                "pack every .xml file under INI_DIR into the "
                                "mirroring DAT_DIR: INI_DIR/a/b.xml becomes "
                                "DAT_DIR/a/b.dat with the entry name \"ini/a/b.xml\", "
                                "the name the game looks for");
    packing.operand("INI_DIR", iniDir, "the description tree", true);
    packing.operand("DAT_DIR", datDir, "the packed mirror to write", true);
    // With no command given, parsing stops with status 2 and a "which command?" error.
    cli.requireCommand();
    cli.footer("Exit status: 0 done, 1 a file could not be read, parsed or written, 2 a wrong\n"
               "command line.\n"
               "\n"
               "Examples:\n"
               "  $ velmarch-pack list ~/.local/share/velmarch/savedata.dat\n"
               "  $ velmarch-pack unpack ~/.local/share/velmarch/savedata.dat save.xml\n"
               "  $ velmarch-pack pack Resources/ini dat");
    if (auto status = cli.parse(argc, argv)) return *status;

    if (listing.chosen()) {
        // A missing FILE goes to cli.wrong, which gives status 2 as for a command-line error,
        // whereas failing to read an existing file gives 1.
        if (!isFile(file)) return cli.wrong("no such file: " + file);
        return list(file);
    }
    if (unpacking.chosen()) {
        if (!isFile(file)) return cli.wrong("no such file: " + file);
        return unpack(file, out);
    }
    // requireCommand leaves pack as the only command still possible here.
    if (!isFolder(iniDir)) return cli.wrong("no such folder: " + iniDir);
    return pack(iniDir, datDir);
}
