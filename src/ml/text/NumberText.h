#pragma once
// The one reader for numbers written in data: descriptions, level and unit
// files, tables and the store. Each reading gives the value the game plays
// with (the leading number, as the lenient rules prescribe) and whether the
// text was clean, so a typo such as "2O" or "9.5.0" can be logged and checked.
#include <string>
#include <string_view>

namespace numbertext {

template <typename T>
struct Reading {
    T value{};
    bool clean = true;  // the whole text was a number (surrounding blanks allowed; "" reads 0)
};

// How a comma inside a number reads: the number ends there ("1,5" is 1, unclean),
// or it is a decimal point ("1,5" is 1.5, clean), as in the data base.
enum class Comma { Ends, IsPoint };

// Both ends of a number that may be a range "A..B"; a plain number has low == high.
struct Span {
    float low = 0, high = 0;
    bool range = false;
    bool clean = true;
};
Span span(std::string_view text, Comma comma = Comma::Ends);

// A plain decimal, no range ("5..7" reads 5, unclean): the float attributes of level files and tables.
Reading<float> decimal(std::string_view text, Comma comma = Comma::Ends);
// A plain decimal, or "A..B" for a random value between A and B.
Reading<float> real(std::string_view text, Comma comma = Comma::Ends);
// A decimal integer ("+" allowed); beyond the type's range it saturates and is unclean.
Reading<int> integer(std::string_view text);
// The same over 64 bits: seconds since 1970 and timers kept in the store.
Reading<long long> wideInteger(std::string_view text);
// A decimal integer that may not be negative (a negative one reads 0, unclean).
Reading<unsigned> whole(std::string_view text);

// Up to `digits` leading hexadecimal digits (a colour's "FF8000"); clean when the
// text is exactly that many digits.
Reading<unsigned> hex(std::string_view text, size_t digits);

// Whether the text (after blanks) begins with a number: a sign, digits or a point and a digit.
bool startsWithNumber(std::string_view text);

// A short quoted form of a text for log lines and reports.
std::string quoted(std::string_view text);

} // namespace numbertext
