/*
 * Tests the packed store. A scrambled blob is one method byte, a four-byte little-endian length,
 * then the data. An entry is a length-prefixed scrambled name followed by length-prefixed
 * scrambled data, and a packed file is a run of entries walked in order. Lengths that are negative
 * or reach past the buffer must end the walk while keeping the entries read so far, and random
 * bytes must not crash the reader. The document layer writes and reads XML through packed files,
 * falls back to a plain file, and, in a resource tree pointed at a temporary folder, keeps a dat/
 * copy of each ini/ description up to date.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>

#include "StoreTestFolder.h"
#include "engine/FileUtils.h"
#include "ml/store/PackedDocument.h"
#include "ml/store/PackedFile.h"

namespace {

// Writes four bytes, least significant first. A negative value goes through uint32_t, so -1
// becomes four 0xFF bytes and 3 becomes 03 00 00 00.
std::string le32(int32_t value) {
    auto v = static_cast<uint32_t>(value);
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>((v >> 24) & 0xFF)};
}

// Builds an entry by hand from an already scrambled name and data, each preceded by the given byte
// count, so a test can set any length it likes.
std::string blobEntry(const std::string& nameBlob, const std::string& dataBlob) {
    return le32(static_cast<int32_t>(nameBlob.size())) + nameBlob + le32(static_cast<int32_t>(dataBlob.size())) +
           dataBlob;
}

} // namespace

TEST(PackedFile, EveryMethodDecodesAndUnknownOnesPassThrough) {
    std::string plain;
    // Every byte value once, so each method must handle all 256.
    for (int b = 0; b < 256; ++b) plain.push_back(static_cast<char>(b));
    for (int method = 1; method <= 4; ++method) {
        std::string blob = packed::scramble(plain, method);
        // Five bytes of header: the method byte and the four-byte length.
        ASSERT_EQ(blob.size(), plain.size() + 5);
        // The data part differs from the input, so each method really changes the bytes.
        EXPECT_NE(blob.substr(5), plain) << method;
        EXPECT_EQ(packed::unscramble(blob), plain) << method;
    }
    // Method 7 is unknown: its data passes through unchanged.
    std::string unknown = std::string(1, '\x07') + le32(3) + "abc";
    EXPECT_EQ(packed::unscramble(unknown), "abc");
    // Four bytes, shorter than the five-byte header, unscramble to nothing.
    EXPECT_EQ(packed::unscramble("\x01\x00\x00\x00"), "");
}

TEST(PackedFile, FindsTheNamedEntryAmongSeveral) {
    std::string bytes = packed::encodeEntry("ini/a.xml", "<a/>") + packed::encodeEntry("ini/b.xml", "<b/>");
    EXPECT_EQ(packed::findEntry(bytes, "ini/b.xml"), "<b/>");
    EXPECT_EQ(packed::findEntry(bytes, "ini/c.xml"), std::nullopt);
    // `walked` reports how many bytes the walk consumed; equal to the buffer size means every
    // entry was read.
    size_t walked = 0;
    auto entries = packed::readEntries(bytes, &walked);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "ini/b.xml");
    EXPECT_EQ(walked, bytes.size());
}

// Lengths that lie end the walk; nothing is read past the end.
TEST(PackedFile, LyingLengthsEndTheWalk) {
    // A good entry goes first, so each case also checks that entries before the broken tail
    // survive.
    const std::string good = packed::encodeEntry("first", "1");
    const std::string name = packed::scramble("savedata.xml");
    const std::string data = packed::scramble("<root/>");
    struct Case {
        const char* what;
        std::string tail;
    };
    const Case cases[] = {
        {"name length past the end", le32(1 << 30) + name},
        {"negative name length", le32(-5) + name},
        {"data length past the end", le32(static_cast<int32_t>(name.size())) + name + le32(0x7FFFFFFF) + data},
        {"negative data length", le32(static_cast<int32_t>(name.size())) + name + le32(-1) + data},
        {"cut inside a length", le32(static_cast<int32_t>(name.size())) + name + std::string("\x05\x00", 2)},
        {"cut inside the data", blobEntry(name, data).substr(0, 30)},
        {"inner length past its blob", blobEntry(name, data.substr(0, 1) + le32(1000) + data.substr(5))},
        {"negative inner length", blobEntry(name, data.substr(0, 1) + le32(-20) + data.substr(5))},
    };
    for (const auto& c : cases) {
        std::string bytes = good + c.tail;
        EXPECT_FALSE(packed::findEntry(bytes, "savedata.xml").value_or("").size()) << c.what;
        auto entries = packed::readEntries(bytes);
        ASSERT_GE(entries.size(), 1u) << c.what;
        EXPECT_EQ(entries[0].data, "1") << c.what;
        // The document reader gives an empty document, not a failure.
        EXPECT_FALSE(readPackedDocumentFromMemory(bytes, "savedata.xml")->document_element()) << c.what;
    }
}

TEST(PackedFile, RandomBytesNeverCrash) {
    // A fixed seed makes any crash reproducible.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 64, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        // Small lengths now and then, so some walks get past the first entry.
        if (bytes.size() >= 4 && round % 2) bytes.replace(0, 4, le32(static_cast<int32_t>(random() % 16)));
        packed::readEntries(bytes);
        readPackedDocumentFromMemory(bytes, "savedata.xml");
    }
}

TEST(PackedFile, PackedPathOfADescription) {
    const std::pair<const char*, const char*> cases[] = {
        {"ini/a/b.xml", "dat/a/b.dat"},
        {"ini/x.xml", "dat/x.dat"},
        {"lang/lang.xml", ""},
        {"ini/", ""},
    };
    // A path under ini/ maps to dat/ with .dat in place of .xml. A path outside ini/ or naming no
    // file maps to an empty path.
    for (auto [plain, packedPath] : cases) EXPECT_EQ(packedPathFor(plain), packedPath) << plain;
}

TEST(PackedFile, DocumentRoundTripAndPlainFallback) {
    StoreTestFolder folder;
    pugi::xml_document document;
    document.append_child("root").append_child("key").append_attribute("value").set_value("a <b> & \"c\"");
    // Arguments are the packed file, the entry name inside it and the document.
    ASSERT_TRUE(writePackedDocument(folder.file("x.dat"), "x.xml", document));
    // Nothing but the file itself is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1);

    auto read = readPackedDocument(folder.file("x.dat"), "x.xml");
    // The markup characters in the attribute survive the round trip.
    EXPECT_STREQ(read->child("root").child("key").attribute("value").value(), "a <b> & \"c\"");

    // The compact form has no line breaks and no XML declaration.
    std::string text = compactXmlText(document);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find("<?xml"), std::string::npos);

    // An empty packed path writes the compact text as a plain file; reading
    // a packed file without the entry falls back to that plain file.
    ASSERT_TRUE(writePackedDocument("", folder.file("plain.xml"), document));
    // The plain file holds exactly the compact text.
    EXPECT_EQ(folder.read("plain.xml"), text);
    // x.dat has no entry of that name, so the read falls back to the plain file.
    auto fallback = readPackedDocument(folder.file("x.dat"), folder.file("plain.xml"));
    EXPECT_TRUE(fallback->child("root").child("key"));
    // With neither file present the result is an empty document.
    EXPECT_FALSE(readPackedDocument(folder.file("none.dat"), folder.file("none.xml"))->first_child());
}

// In a development tree the dat/ copy is made from ini/, and afterwards the
// description can ship in packed form alone.
TEST(PackedFile, DescriptionsGetAPackedCopy) {
    StoreTestFolder folder;
    auto* files = engine::FileUtils::getInstance();
    std::string oldRoot = files->getResourceRoot();
    std::string root = folder.file("Resources");
    std::filesystem::create_directories(root + "/ini/menus");
    std::filesystem::create_directories(root + "/dat");
    std::ofstream(root + "/ini/menus/main.xml") << "<node name=\"main\">\n  <child/>\n</node>\n";
    files->setResourceRoot(root);

    // An empty packed path lets the reader derive dat/menus/main.dat from the ini/ path; the first
    // read creates that copy.
    auto first = readPackedDocument("", "ini/menus/main.xml");
    EXPECT_STREQ(first->document_element().attribute("name").value(), "main");
    ASSERT_TRUE(std::filesystem::exists(root + "/dat/menus/main.dat"));

    // An edit a moment later refreshes the copy (not only minutes later).
    std::ofstream(root + "/ini/menus/main.xml") << "<node name=\"edited\">\n  <child/>\n</node>\n";
    auto packedTime = std::filesystem::last_write_time(root + "/dat/menus/main.dat");
    // Setting the source's time one second after the copy's makes it newer, however quickly the
    // edit followed.
    std::filesystem::last_write_time(root + "/ini/menus/main.xml", packedTime + std::chrono::seconds(1));
    auto edited = readPackedDocument("", "ini/menus/main.xml");
    EXPECT_STREQ(edited->document_element().attribute("name").value(), "edited");

    std::filesystem::remove(root + "/ini/menus/main.xml");
    // Dropping the cached lookups keeps the removed file from still being found.
    files->purgeCachedEntries();
    // The ini/ file is gone, so this read can only come from the packed copy.
    auto packedOnly = readPackedDocument("", "ini/menus/main.xml");
    EXPECT_TRUE(packedOnly->document_element().child("child"));

    files->setResourceRoot(oldRoot);
}
