/*
 * Checks the map path helpers and the location write-back. polyline samples a curve from p0 to p1
 * shaped by a and b, and dots lays marks along that line no more than kDotSpacing apart, starting
 * at its first point. maplocations::writeBack rewrites the location lists of a layer description
 * and leaves a file it cannot parse untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "campaign/map/MapLocations.h"
#include "campaign/map/MapPath.h"

TEST(MapPathTest, DotsAreEvenlySpacedAlongTheCurveFromItsStart) {
    const engine::Vec2 p0(0, 0), a(100, 200), b(300, -100), p1(400, 100);
    const auto line = mappath::polyline(p0, a, b, p1);
    ASSERT_GE(line.size(), 5u);
    EXPECT_EQ(line.front(), p0);
    EXPECT_EQ(line.back(), p1);
    const auto dots = mappath::dots(line);
    ASSERT_GT(dots.size(), 10u);
    EXPECT_EQ(dots.front(), p0);
    for (size_t i = 1; i < dots.size(); ++i) {
        const float gap = dots[i].distance(dots[i - 1]);
        EXPECT_LE(gap, mappath::kDotSpacing + 0.01f);
        // The lower bound requires the gaps to be nearly even, so dots must follow the distance
        // along the line; marks placed only at evenly stepped curve parameters would not meet it.
        EXPECT_GT(gap, mappath::kDotSpacing * 0.8f) << "dot " << i;
    }
}

TEST(MapPathTest, StraightAndDegenerateCurves) {
    const auto straight = mappath::dots(mappath::polyline({0, 0}, {10, 0}, {20, 0}, {30, 0}));
    EXPECT_EQ(straight.size(), 3u);  // 0, 15, 30
    // Four equal points give a single dot, and an empty line gives none.
    const auto point = mappath::dots(mappath::polyline({5, 5}, {5, 5}, {5, 5}, {5, 5}));
    EXPECT_EQ(point.size(), 1u);
    EXPECT_TRUE(mappath::dots({}).empty());
}

TEST(MapLocationsTest, WritingBackReplacesOnlyTheListsAndKeepsTheRest) {
    const auto file = std::filesystem::path(::testing::TempDir()) / "maplayer_writeback.xml";
    std::ofstream(file) << "<node name=\"maplayer\"><children><node name=\"map\"/></children>"
                           "<locations availabled=\"2\"><location pos=\"1x2\" controlA=\"3x4\" controlB=\"5x6\"/></locations></node>";
    MapLocation moved;
    moved.pos = {10, 20};
    moved.controlA = {30.5f, 40};
    moved.controlB = {50, 60};
    MapLocation extra = moved;
    extra.dependence = 4;
    // The campaign list replaces the locations element and the extra list goes to locations_add.
    // The map child and the availabled attribute stay as they were.
    ASSERT_TRUE(maplocations::writeBack(file.string(), {moved}, {extra}));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.c_str()));
    auto root = doc.document_element();
    EXPECT_STREQ(root.child("children").child("node").attribute("name").value(), "map");
    EXPECT_STREQ(root.child("locations").attribute("availabled").value(), "2");
    const auto campaign = maplocations::read(root.child("locations"));
    ASSERT_EQ(campaign.size(), 1u);
    EXPECT_EQ(campaign[0].pos, engine::Vec2(10, 20));
    EXPECT_EQ(campaign[0].controlA, engine::Vec2(30.5f, 40));
    // A dependence of -1 is written as no attribute at all, and it reads back as -1.
    EXPECT_EQ(campaign[0].dependence, -1);
    EXPECT_FALSE(root.child("locations").child("location").attribute("dependence"));
    const auto additional = maplocations::read(root.child("locations_add"));
    ASSERT_EQ(additional.size(), 1u);
    EXPECT_EQ(additional[0].dependence, 4);

    // A damaged file is left as it is.
    std::ofstream(file) << "<node><locations>";
    // An unparsable file makes writeBack return false and keeps every byte of the file.
    EXPECT_FALSE(maplocations::writeBack(file.string(), {moved}, {}));
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    EXPECT_EQ(text.str(), "<node><locations>");
}
