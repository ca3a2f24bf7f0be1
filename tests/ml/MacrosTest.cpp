#include <gtest/gtest.h>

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
