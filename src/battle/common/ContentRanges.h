#pragma once
// The ranges the battle reads the numbers of level files and tables within:
// the readers clamp to them (with a log line naming file and line) and the
// checker reports a value outside them, so both tell the same story.
namespace battle::ranges {

struct Range {
    float low, high;
};

// Positions on a map: far beyond any picture, near enough that a step along a
// route still moves a unit (at 1e30 one step changes nothing).
inline constexpr Range kCoordinate{-10000, 10000};
// Start gold, prices, rewards: a negative price would pay the player.
inline constexpr Range kGold{0, 1000000};
// A level starts with at least one life; star thresholds count lives.
inline constexpr Range kLives{1, 100000};
inline constexpr Range kStarLives{0, 100000};
// Health rates of levels and waves.
inline constexpr Range kRate{0, 1000};
// Delays in seconds.
inline constexpr Range kSeconds{0, 36000};
// Share of a tower's price paid back on sale.
inline constexpr Range kSellRate{0, 1};
// Points of one route list: each is copied to every unit that walks it.
inline constexpr int kMaxRoutePoints = 10000;

} // namespace battle::ranges
