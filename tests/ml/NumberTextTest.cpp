/*
 * Tests the numbertext readers, which turn text into a number plus a `clean` flag. `clean` is
 * false when the text held anything but one well-formed number. The readers return the leading
 * value they managed to read and saturate out-of-range values at the type's limits; for "a..b"
 * ranges, `real` draws a value from the engine's seeded random source. The xmlnumbers tests read
 * XML attributes through these readers with a Source in scope, so each logged message names the
 * file and, when the file can be read, the line. They collect messages through a replacement log
 * sink and put back the previous sink afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cfloat>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "ml/text/NumberText.h"
#include "ml/xml/NumberAttributes.h"

namespace {

// One text, the value both `real` and `decimal` must give for it, and whether the reading should
// be clean.
struct RealCase {
    const char* text;
    float value;
    bool clean;
};

TEST(NumberText, PlainNumbersGiveTheLeadingValueAndTellTypos) {
    // The empty text reads as a clean zero. Text after a valid start keeps the leading value, so
    // "2O" gives 2 and "1,5" gives 1. Texts with no leading number give 0. Exponents too large
    // saturate, so "1e99" gives FLT_MAX.
    const std::vector<RealCase> cases = {
        {"5", 5, true},          {"-3.5", -3.5f, true},  {"+2", 2, true},       {".5", 0.5f, true},
        {"5.", 5, true},         {"1e3", 1000, true},    {" 7 ", 7, true},      {"", 0, true},
        {"2O", 2, false},        {"1O", 1, false},       {"9.5.0", 9.5f, false}, {"3O", 3, false},
        {"six", 0, false},       {"1,5", 1, false},      {"-", 0, false},       {".", 0, false},
        {"0x10", 0, false},      {"inf", 0, false},      {"nan", 0, false},     {"1e", 1, false},
        {"1e99", FLT_MAX, false}, {"-1e99", -FLT_MAX, false},
    };
    // The two float readers must agree on every text that is not a range.
    for (const RealCase& c : cases) {
        const numbertext::Reading<float> r = numbertext::real(c.text);
        EXPECT_FLOAT_EQ(r.value, c.value) << c.text;
        EXPECT_EQ(r.clean, c.clean) << c.text;
        const numbertext::Reading<float> d = numbertext::decimal(c.text);
        EXPECT_FLOAT_EQ(d.value, c.value) << c.text;
        EXPECT_EQ(d.clean, c.clean) << c.text;
    }
}

TEST(NumberText, RangesDrawBetweenTheirEndsAndNeedBothEndsClean) {
    // A fixed seed keeps the drawn values the same on every run.
    engine::seedRandom(7);
    for (int i = 0; i < 50; ++i) {
        const numbertext::Reading<float> r = numbertext::real("2..4");
        EXPECT_TRUE(r.clean);
        EXPECT_GE(r.value, 2);
        EXPECT_LE(r.value, 4);
    }
    EXPECT_EQ(numbertext::real("0..0").value, 0);
    EXPECT_TRUE(numbertext::real("-5..-2").clean);
    // In order: three ends, an end that is no number, a missing first end, a missing last end, and
    // an unclean end.
    for (const char* bad : {"1..2..3", "1..x", "..5", "5..", "2O..4"}) EXPECT_FALSE(numbertext::real(bad).clean) << bad;

    // `span` returns both ends of a range without drawing.
    const numbertext::Span s = numbertext::span("3..8");
    EXPECT_TRUE(s.range && s.clean);
    EXPECT_EQ(s.low, 3);
    EXPECT_EQ(s.high, 8);
    // A plain decimal has no ranges: the first end, marked unclean, and nothing is drawn.
    engine::seedRandom(11);
    const int before = engine::randomInt();
    engine::seedRandom(11);
    const numbertext::Reading<float> d = numbertext::decimal("5..7");
    EXPECT_EQ(d.value, 5);
    EXPECT_FALSE(d.clean);
    // Equal to the first draw after seeding 11, which shows that `decimal` took no random draw.
    EXPECT_EQ(engine::randomInt(), before);
}

TEST(NumberText, CommaIsAPointOnlyWhereTheDataBaseSaysSo) {
    // With Comma::IsPoint a comma is the decimal point, in both ends of a span too.
    const auto point = numbertext::Comma::IsPoint;
    EXPECT_FLOAT_EQ(numbertext::real("1,5", point).value, 1.5f);
    EXPECT_TRUE(numbertext::real("1,5", point).clean);
    const numbertext::Span s = numbertext::span("0,5..1,5", point);
    EXPECT_FLOAT_EQ(s.low, 0.5f);
    EXPECT_FLOAT_EQ(s.high, 1.5f);
    EXPECT_TRUE(s.clean);
}

struct IntCase {
    const char* text;
    long long value;
    bool clean;
};

TEST(NumberText, IntegersReadTheLeadingNumberAndSaturate) {
    // "1.5" stops at the point and gives 1, unclean. 2000000000 still fits an int. Anything past
    // the int range saturates at INT_MAX or INT_MIN and is unclean.
    const std::vector<IntCase> cases = {
        {"42", 42, true},          {"-7", -7, true},          {"+3", 3, true},        {" 9\n", 9, true},
        {"", 0, true},             {"12abc", 12, false},      {"six", 0, false},     {"1.5", 1, false},
        {"2000000000", 2000000000, true},                     {"99999999999", INT_MAX, false},
        {"-99999999999", INT_MIN, false},                     {"99999999999999999999999", INT_MAX, false},
    };
    for (const IntCase& c : cases) {
        const numbertext::Reading<int> r = numbertext::integer(c.text);
        EXPECT_EQ(r.value, c.value) << c.text;
        EXPECT_EQ(r.clean, c.clean) << c.text;
    }
    // `whole` is unsigned: 4000000000 fits, "-1" gives 0 and is unclean, and too large a value
    // saturates at UINT_MAX.
    EXPECT_EQ(numbertext::whole("4000000000").value, 4000000000u);
    EXPECT_TRUE(numbertext::whole("4000000000").clean);
    EXPECT_EQ(numbertext::whole("-1").value, 0u);
    EXPECT_FALSE(numbertext::whole("-1").clean);
    EXPECT_EQ(numbertext::whole("99999999999").value, UINT_MAX);
}

TEST(NumberText, HexDigitsOfAColour) {
    // Reading stops at the first bad digit ("FFZZ00" gives 0xFF). Fewer digits than asked is
    // unclean but keeps the value. A seventh digit is ignored. A "0x" prefix, a sign or empty text
    // give 0, unclean; unlike `real`, empty text is unclean here.
    const std::vector<IntCase> cases = {
        {"FF8000", 0xFF8000, true}, {"ff8000", 0xFF8000, true}, {" 00FF00 ", 0x00FF00, true},
        {"FFZZ00", 0xFF, false},    {"FFF", 0xFFF, false},      {"FF80001", 0xFF8000, false},
        {"0xFF00", 0, false},       {"-1", 0, false},           {"", 0, false},
    };
    for (const IntCase& c : cases) {
        // The second argument is the number of hex digits expected.
        const numbertext::Reading<unsigned> r = numbertext::hex(c.text, 6);
        EXPECT_EQ(r.value, static_cast<unsigned>(c.value)) << c.text;
        EXPECT_EQ(r.clean, c.clean) << c.text;
    }
}

// The game plays an unclean number as read, and says so once, with file and line.
TEST(NumberAttributes, UncleanNumbersAreLoggedOnceWithFileAndLine) {
    std::vector<std::string> lines;
    // Saving the current sink lets the test restore whatever sink was set before it.
    engine::LogSink previous = engine::logSink();
    engine::setLogSink([&](const std::string& m, bool) { lines.push_back(m); });
    const std::string text = "<map>\n<normal healths=\"2O\" startscore=\"100\"/>\n<wave count=\"2000000000\"/>\n</map>\n";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    {
        // No such file: the line cannot be found again, the file is still named.
        xmlnumbers::Source source("ini/maps/nosuchmap.xml");
        pugi::xml_node normal = doc.child("map").child("normal");
        EXPECT_EQ(xmlnumbers::integer(normal, "healths", 0), 2);
        // Reading the same unclean attribute a second time adds no log line.
        EXPECT_EQ(xmlnumbers::integer(normal, "healths", 0), 2);
        EXPECT_EQ(xmlnumbers::integer(normal, "startscore", 0), 100);
        // A clean value and a missing attribute, which takes the default, log nothing.
        EXPECT_EQ(xmlnumbers::integer(normal, "missing", 5), 5);
        // 2000000000 reads cleanly but lies above the upper bound, so it comes back as 10000 and
        // is logged: the second of the two lines.
        EXPECT_EQ(xmlnumbers::bounded(doc.child("map").child("wave"), "count", 0, 0, 10000), 10000);
    }
    engine::setLogSink(std::move(previous));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("ini/maps/nosuchmap.xml"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("healths"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("[2O]"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("2000000000"), std::string::npos) << lines[1];
}

TEST(NumberAttributes, TheLineIsFoundInTheSourceFile) {
    const std::string text = "<unit>\n<effects>\n<positive damage=\"1O\"/>\n</effects>\n</unit>\n";
    // The process id in the name keeps concurrent runs from sharing the file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("velmarch_number_line_" + std::to_string(::getpid()) + ".xml");
    std::ofstream(file) << text;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    std::vector<std::string> lines;
    engine::LogSink previous = engine::logSink();
    engine::setLogSink([&](const std::string& m, bool) { lines.push_back(m); });
    {
        xmlnumbers::Source source(file.string());
        pugi::xml_node positive = doc.child("unit").child("effects").child("positive");
        EXPECT_EQ(xmlnumbers::realText(positive.attribute("damage").value(), 0, "damage", positive), 1);
        // A text with no number at all keeps the default.
        EXPECT_EQ(xmlnumbers::realText("six", 4, "count"), 4);
    }
    engine::setLogSink(std::move(previous));
    std::filesystem::remove(file);
    ASSERT_EQ(lines.size(), 2u);
    // The message carries "path:line:" for the node read with its line.
    EXPECT_NE(lines[0].find(file.string() + ":3:"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("read as 4"), std::string::npos) << lines[1];
}

} // namespace
