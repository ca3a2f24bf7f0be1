#include <gtest/gtest.h>

#include "engine/Log.h"
#include "ml/xml/Macros.h"

namespace macros = xmlLoader::macros;

TEST(Macros, ExpansionCases) {
    macros::clear();
    macros::set("a", "x##b##y");
    macros::set("b", "1");
    macros::set("empty", "");
    const std::pair<const char*, const char*> cases[] = {
        {"##a##", "x1y"},          // values expand too
        {"[##unknown##]", "[unknown]"},  // a name not in the table stands for itself
        {"one ## only", "one ## only"},  // a single "##" is left alone
        {"##b####b##", "11"},
        {"<##empty##>", "<>"},
        {"plain", "plain"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(macros::parse(in), out) << in;
    macros::erase("b");
    EXPECT_EQ(macros::parse("##a##"), "xby");
}

TEST(Macros, SelfReferenceStopsInsteadOfHanging) {
    macros::clear();
    macros::set("loop", "<##loop##>");
    std::string out = macros::parse("##loop##");
    EXPECT_FALSE(out.empty());
    EXPECT_NE(out.find("<"), std::string::npos);
}

// A macro holding another sixteen times, three levels deep, over a large leaf
// would grow to hundreds of megabytes: the expansion stops at 1 MB, once.
TEST(Macros, GrowthStopsAtTheSizeLimitWithOneLogLine) {
    macros::clear();
    auto sixteen = [](const std::string& name) {
        std::string s;
        for (int i = 0; i < 16; ++i) s += "##" + name + "##";
        return s;
    };
    macros::set("a", sixteen("b"));
    macros::set("b", sixteen("c"));
    macros::set("c", sixteen("leaf"));
    macros::set("leaf", std::string(64 * 1024, 'x'));
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& m, bool debug) { if (!debug) lines.push_back(m); });
    std::string out = macros::parse("##a##");
    engine::setLogSink(nullptr);
    EXPECT_LE(out.size(), size_t{1} << 20);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("1 MB"), std::string::npos);
    // An ordinary expansion afterwards is whole again.
    macros::set("b", "1");
    EXPECT_EQ(macros::parse("x##b##y"), "x1y");
    macros::clear();
}
