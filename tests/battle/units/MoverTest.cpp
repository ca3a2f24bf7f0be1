/*
 * Tests the route-walking Mover, route reading and choosing, and hero path finding without the
 * battle fixture. MoverFixture seeds the engine random generator, because route points are
 * jittered, and records route-end calls and waypoint messages; walk sets a speed and runs a number
 * of equal updates. line turns bare positions into route points with default fields, threeRoutes
 * gives every list of every route a distinct first x so a chosen list shows in one number, and
 * positions strips a path back to its points for comparison.
 */
#include <gtest/gtest.h>

#include <set>

#include "battle/units/HeroPath.h"
#include "battle/units/Mover.h"
#include "battle/units/Route.h"
#include "engine/Random.h"

using battle::Mover;
using battle::Route;
using battle::RoutePoint;
using battle::RoutePoints;
using engine::Vec2;

namespace {

// Route points are jittered by up to 2 on each axis.
constexpr float kJitter = 2.001f;

// Every other field keeps its default, so these points have no triggers, messages or dynamic flag.
RoutePoints line(std::initializer_list<Vec2> positions) {
    RoutePoints points;
    for (Vec2 p : positions) {
        RoutePoint point;
        point.position = p;
        points.push_back(point);
    }
    return points;
}

struct MoverFixture : ::testing::Test {
    Mover mover;
    int routeEnds = 0;
    std::vector<std::string> messages;

    void SetUp() override {
        // Seed 7 makes the jitter of route points the same on every run.
        engine::seedRandom(7);
        mover.setRouteEndCallback([this] { ++routeEnds; });
        mover.setWaypointCallback([this](const std::string& m) { messages.push_back(m); });
    }
    void walk(float speed, float dt, int frames) {
        mover.setCurrentSpeed(speed);
        for (int i = 0; i < frames; ++i) mover.update(dt);
    }
};

// At 100 per second for 0.1 s the mover walks 10: it reaches the point near x 5 partway, drops it
// and spends the rest heading for x 100, so one point remains and the full 10 is covered.
TEST_F(MoverFixture, PassesANearPointAndMovesOnInTheSameFrame) {
    mover.setRoute(line({{0, 0}, {5, 0}, {100, 0}}));
    const Vec2 start = mover.position();
    walk(100, 0.1f, 1);
    ASSERT_EQ(mover.remainingPoints().size(), 1u);
    EXPECT_NEAR(mover.remainingPoints()[0].position.x, 100, kJitter);
    EXPECT_NEAR(mover.position().distance(start), 10, 0.01f);
    EXPECT_GT(mover.position().x, start.x);
    EXPECT_EQ(routeEnds, 0);
}

// The same speed and time cover 100 along x but only 50 along y.
TEST_F(MoverFixture, VerticalWalkCoversHalfTheGround) {
    mover.setRoute(line({{0, 0}, {1000, 0}}));
    Vec2 start = mover.position();
    walk(100, 0.1f, 10);
    const float horizontal = mover.position().distance(start);

    // A new route jumps the mover to its start, so start is read again.
    mover.setRoute(line({{0, 0}, {0, -1000}}));
    start = mover.position();
    walk(100, 0.1f, 10);
    const float vertical = mover.position().distance(start);

    EXPECT_NEAR(horizontal, 100, 0.1f);
    EXPECT_NEAR(vertical, 50, 0.1f);
}

// Speed 0 consumes no point, not even the first one at the start.
TEST_F(MoverFixture, SpeedZeroNeverMoves) {
    mover.setRoute(line({{0, 0}, {1, 0}}));
    const Vec2 start = mover.position();
    walk(0, 0.1f, 5);
    EXPECT_EQ(mover.position(), start);
    EXPECT_EQ(mover.remainingPoints().size(), 2u);
}

// Radius 35 lets the message fire once per frame while the point is that close, until triggerCount
// 2 is used up.
TEST_F(MoverFixture, TriggerSendsItsMessageCountTimesWhileApproaching) {
    RoutePoints route = line({{0, 0}, {100, 0}});
    route[1].triggerCount = 2;
    route[1].triggerRadius = 35;
    route[1].message = "event:near";
    mover.setRoute(route);
    // Steps of 10: the point is about 30 and 20 away on frames 8 and 9.
    walk(10, 1, 7);
    EXPECT_TRUE(messages.empty());
    walk(10, 1, 1);
    EXPECT_EQ(messages.size(), 1u);
    // Later frames send nothing more, since both triggers are spent.
    walk(10, 1, 5);
    EXPECT_EQ(messages, (std::vector<std::string>{"event:near", "event:near"}));
}

// Reaching the last point empties the list and reports the end once; later updates do not repeat
// it.
TEST_F(MoverFixture, RouteEndIsReportedOnce) {
    mover.setRoute(line({{0, 0}, {10, 0}}));
    walk(100, 1, 1);
    EXPECT_TRUE(mover.remainingPoints().empty());
    EXPECT_EQ(routeEnds, 1);
    walk(100, 1, 3);
    EXPECT_EQ(routeEnds, 1);
}

// The only route is on layer 1, so choosing for layer 0 yields no points; setting that empty route
// ends at once and never reports a move.
TEST_F(MoverFixture, SpawnWithoutARouteOfItsLayerEndsAtOnce) {
    std::vector<Route> routes(1);
    routes[0].layer = 1;
    routes[0].main = line({{0, 0}, {100, 0}});
    int moves = 0;
    mover.setPositionCallback([&](const Vec2&, const Vec2&) { ++moves; });

    mover.setRoute(battle::chooseRoute(routes, 0, 0, 0));
    EXPECT_EQ(routeEnds, 1);
    walk(100, 1, 3);
    EXPECT_EQ(routeEnds, 1);
    EXPECT_EQ(moves, 0);
}

TEST_F(MoverFixture, SetRouteJumpsToTheStartThenFacesTheFirstLeg) {
    // Four facings with a 45 degree window each; a step is needed to pick one.
    mover.setAllowedAngles({0, 90, 180, 270});
    mover.setAngleThreshold(45);
    Vec2 reported;
    // Every position report here passes zero as the second argument.
    mover.setPositionCallback([&](const Vec2& p, const Vec2& second) {
        reported = p;
        EXPECT_EQ(second, Vec2::zero());
    });
    mover.setRoute(line({{50, 50}, {50, 250}}));
    EXPECT_EQ(reported, mover.position());
    EXPECT_NEAR(mover.position().x, 50, kJitter);
    // The jump itself may turn the unit; the first step faces the leg.
    walk(10, 0.1f, 1);
    // The first leg runs toward larger y, and that direction maps to 270.
    EXPECT_EQ(mover.currentAngle(), 270u);
}

// While the tracker returns a position, a dynamic point sits on it (x 200); once it returns null
// the point loses its dynamic flag and goes back to its own jittered x of 1000.
TEST_F(MoverFixture, DynamicPointFollowsTheRouteUnitWhileThereIsOne) {
    struct Tracker : battle::RouteUnitTracker {
        Vec2 position{200, 0};
        bool present = true;
        const Vec2* trackRouteUnit() override { return present ? &position : nullptr; }
    } tracker;
    mover.setRouteUnitTracker(&tracker);
    RoutePoints route = line({{0, 0}, {1000, 0}});
    route[1].dynamic = true;
    mover.setRoute(route);
    walk(10, 1, 1);
    EXPECT_NEAR(mover.remainingPoints()[0].currentPosition().x, 200, 0.001f);

    tracker.present = false;
    walk(10, 1, 1);
    EXPECT_FALSE(mover.remainingPoints()[0].dynamic);
    EXPECT_NEAR(mover.remainingPoints()[0].currentPosition().x, 1000, kJitter);
}

// One facing check: the allowed angles and their half-window, the facing before, a direction and
// the facing expected after.
struct AngleCase {
    std::vector<unsigned> allowed;
    unsigned threshold;
    unsigned before;
    Vec2 direction;
    unsigned expected;
};

TEST(MoverAngles, WindowsChooseTheFacing) {
    const std::vector<unsigned> four{0, 90, 180, 270};
    // Angles run from +x with (0, -1) at 90 and (0, 1) at 270; a direction strictly inside an
    // allowed angle's window of plus or minus threshold switches to that angle, otherwise the old
    // facing stays.
    const AngleCase cases[] = {
        {four, 45, 0, {0, -1}, 90},       // straight down
        {four, 45, 0, {0, 1}, 270},       // straight up
        {four, 45, 90, {-1, 0}, 180},
        {four, 45, 90, {1, 0}, 0},
        {four, 45, 180, {1, -1}, 180},    // exactly 45 degrees: no window, kept
        {four, 45, 180, {1, 0.1f}, 0},    // about 354 degrees: the window of 0 wraps
        {four, 45, 180, {1, -0.1f}, 0},
        {four, 0, 180, {0, -1}, 180},     // threshold 0: every window empty
        {{135}, 10, 0, {1, 0}, 135},      // a single angle always applies
        {{}, 10, 33, {1, 0}, 33},
    };
    // A fresh mover per case keeps one case's facing out of the next.
    for (const AngleCase& c : cases) {
        Mover mover;
        mover.setAllowedAngles(c.allowed);
        mover.setAngleThreshold(c.threshold);
        mover.setCurrentAngle(c.before);
        mover.setDirection(c.direction);
        EXPECT_EQ(mover.currentAngle(), c.expected) << c.direction.x << "," << c.direction.y;
    }
}

TEST(MoverLoad, ReadsAllowedAnglesAndThreshold) {
    pugi::xml_document doc;
    // Entries are split on commas with spaces ignored; "x" and the empty tail are skipped, giving
    // {0, 90, 180}, and the threshold 45.9 read from thresold is cut to 45.
    ASSERT_TRUE(doc.load_string(
        R"(<mover><params><allowangles value="0, 90,x,180,"/><thresold value="45.9"/></params></mover>)"));
    Mover mover;
    mover.load(doc.child("mover"));
    EXPECT_EQ(mover.allowedAngles(), (std::vector<unsigned>{0, 90, 180}));
    EXPECT_EQ(mover.angleThreshold(), 45u);
}

TEST(RouteRead, ReadsPointsWithDefaults) {
    pugi::xml_document doc;
    // name gives the index 4 and type sky gives layer 1; dynamic "Yes" counts as true, an empty p
    // gets position (0, 0), no trigger and no dynamic flag, and an absent right list stays empty.
    ASSERT_TRUE(doc.load_string(R"(<r name="4" type="sky"><main>
        <p x="1.5" y="2" trigger="3" radius="30" message="event:a,x:1" dynamic="Yes"/>
        <p/>
      </main><left><p x="9"/></left></r>)"));
    Route route = battle::readRoute(doc.child("r"));
    EXPECT_EQ(route.index, 4);
    EXPECT_EQ(route.layer, 1);
    ASSERT_EQ(route.main.size(), 2u);
    EXPECT_EQ(route.main[0].position, Vec2(1.5f, 2));
    EXPECT_EQ(route.main[0].triggerCount, 3);
    EXPECT_EQ(route.main[0].triggerRadius, 30);
    EXPECT_EQ(route.main[0].message, "event:a,x:1");
    EXPECT_TRUE(route.main[0].dynamic);
    EXPECT_EQ(route.main[1].position, Vec2());
    EXPECT_EQ(route.main[1].triggerCount, 0);
    EXPECT_FALSE(route.main[1].dynamic);
    EXPECT_EQ(route.left.size(), 1u);
    EXPECT_TRUE(route.right.empty());
}

// Each list is told apart by its first x: route * 10 + list (0 main, 1 left, 2 right).
std::vector<Route> threeRoutes() {
    // Layers 0, 1, 0: layer 0 has routes 0 and 2 as candidates, layer 1 only route 1.
    const int layers[] = {0, 1, 0};
    std::vector<Route> routes(3);
    for (int r = 0; r < 3; ++r) {
        routes[r].index = r;
        routes[r].layer = layers[r];
        routes[r].main = line({{r * 10.0f, 0}});
        routes[r].left = line({{r * 10.0f + 1, 0}});
        routes[r].right = line({{r * 10.0f + 2, 0}});
    }
    return routes;
}

TEST(ChooseRoute, PicksByIndexLayerAndSubtype) {
    struct Case {
        int layer, index, subtype;
        float firstX;
    };
    // Subtypes 0, 1 and 2 pick main, left and right. Index 1 on layer 0 names a route of layer 1,
    // so 1 mod 2 candidates = 1 picks route 2; index 5 gives 5 mod 2 = 1, route 2 again.
    const Case cases[] = {
        {0, 0, 0, 0},     // the indexed route has the layer
        {0, 2, 1, 21},
        {1, 1, 2, 12},
        {0, 2, 7, 20},    // unknown subtype walks main
        {0, 1, 0, 20},    // indexed route of another layer: index mod candidates
        {0, 5, 0, 20},    // out of range: likewise
        {1, 0, 0, 10},
    };
    const std::vector<Route> routes = threeRoutes();
    for (const Case& c : cases) {
        RoutePoints points = battle::chooseRoute(routes, c.layer, c.index, c.subtype);
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0].position.x, c.firstX) << c.layer << " " << c.index << " " << c.subtype;
    }
    // No route has layer 2, so nothing is chosen.
    EXPECT_TRUE(battle::chooseRoute(routes, 2, 0, 0).empty());
}

TEST(ChooseRoute, RandomSubtypeSpreadsOverTheThreeLists) {
    engine::seedRandom(11);
    const std::vector<Route> routes = threeRoutes();
    std::set<float> seen;
    // Subtype -1 draws main, left or right at random; 60 draws under seed 11 hit all three.
    for (int i = 0; i < 60; ++i) seen.insert(battle::chooseRoute(routes, 0, 0, -1)[0].position.x);
    EXPECT_EQ(seen, (std::set<float>{0, 1, 2}));
}

std::vector<Vec2> positions(const RoutePoints& points) {
    std::vector<Vec2> out;
    for (const RoutePoint& p : points) out.push_back(p.position);
    return out;
}

TEST(HeroPath, WalksAlongOneRouteEitherWay) {
    std::vector<Route> routes(1);
    routes[0].main = line({{0, 0}, {100, 0}, {200, 0}, {300, 0}});
    struct Case {
        Vec2 hero, target;
        std::vector<Vec2> expected;
    };
    // A path starts at the hero, follows route points toward the target in either direction and
    // ends at the target; the hero and target need not lie on the route.
    const Case cases[] = {
        // The first route point lies behind the hero and is dropped.
        {{10, 10}, {290, -10}, {{10, 10}, {100, 0}, {200, 0}, {290, -10}}},
        {{290, 0}, {10, 0}, {{290, 0}, {200, 0}, {100, 0}, {10, 0}}},
        {{110, 0}, {120, 0}, {{110, 0}, {120, 0}}},
    };
    for (const Case& c : cases) {
        auto path = battle::heroPath(routes, c.hero, c.target);
        ASSERT_TRUE(path);
        EXPECT_EQ(positions(*path), c.expected);
    }
    // A target 80 off the route gives no path at all.
    EXPECT_FALSE(battle::heroPath(routes, {10, 0}, {150, 80}));
}

TEST(HeroPath, CrossesOverToASecondRoute) {
    std::vector<Route> routes(2);
    routes[0].main = line({{0, 0}, {100, 0}, {200, 0}});
    routes[1].main = line({{200, 0}, {200, 100}, {200, 200}, {200, 300}});
    // The routes share (200, 0), where the path turns from one onto the other.
    auto path = battle::heroPath(routes, {10, 5}, {205, 290});
    ASSERT_TRUE(path);
    EXPECT_EQ(positions(*path),
              (std::vector<Vec2>{{10, 5}, {100, 0}, {200, 0}, {200, 100}, {200, 200}, {205, 290}}));
    EXPECT_FALSE(battle::heroPath(routes, {10, 5}, {400, 290}));
}

TEST(HeroPath, TakesTheShortestCrossing) {
    // Two parallel routes joined by a short and a long rung; the hero walks the short one.
    std::vector<Route> routes(3);
    routes[0].main = line({{0, 0}, {100, 0}, {200, 0}, {300, 0}});
    routes[1].main = line({{100, 0}, {100, 90}, {100, 180}});
    routes[2].main = line({{300, 0}, {300, 90}, {300, 180}, {100, 180}});
    auto path = battle::heroPath(routes, {10, -5}, {100, 175});
    ASSERT_TRUE(path);
    // The path leaves route 0 at x 100 for route 1, not at x 300 by way of route 2.
    EXPECT_EQ(positions(*path), (std::vector<Vec2>{{10, -5}, {100, 0}, {100, 90}, {100, 175}}));
}

} // namespace
