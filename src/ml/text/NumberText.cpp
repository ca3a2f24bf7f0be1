/*
 * Reads numbers by hand from trimmed string views (blanks are space, tab, newline and return).
 * Integers are accumulated in a long long and clamped to the target type. Decimals are gathered
 * into a string that from_chars accepts. Each reader returns the lenient value with a clean flag
 * that holds only when the whole trimmed text was used without saturating. span and real add the
 * "A..B" range on top of the plain decimal.
 */
#include "ml/text/NumberText.h"

#include <charconv>
#include <cfloat>
#include <climits>
#include <string>

#include "engine/Random.h"

namespace numbertext {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The leading decimal of `text` (sign, digits, point, exponent); `used` is how many
// characters it took, 0 when the text starts with no number.
float leadingDecimal(std::string_view text, Comma comma, size_t& used) {
    std::string digits;  // the number in the form from_chars reads: no "+", "." as the point
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') digits += '-';
        ++i;
    }
    // mantissa counts digits on both sides of the point, so ".5" and "5." are numbers while a lone
    // "-" or "." is not.
    size_t mantissa = 0;
    while (i < text.size() && isDigit(text[i])) digits += text[i++], ++mantissa;
    const bool point = i < text.size() && (text[i] == '.' || (comma == Comma::IsPoint && text[i] == ','));
    // "5..7" is a range: its first dot belongs to the "..", not to the number.
    if (point && !(text[i] == '.' && i + 1 < text.size() && text[i + 1] == '.')) {
        digits += '.';
        ++i;
        while (i < text.size() && isDigit(text[i])) digits += text[i++], ++mantissa;
    }
    if (mantissa == 0) {
        used = 0;
        return 0;
    }
    // An exponent is taken only with at least one digit: "2e" and "2e+" read 2 with used 1, and
    // the rest makes the reading unclean.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
        const size_t start = j;
        while (j < text.size() && isDigit(text[j])) exponent += text[j++];
        if (j > start) {
            digits += exponent;
            i = j;
        }
    }
    used = i;
    float value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars leaves the value unchanged on overflow, so a double reading decides. "1e50"
    // exceeds FLT_MAX and saturates. "1e400" leaves wide at 0 without "e-" and saturates too.
    // "1e-50" and "1e-400" read 0.
    if (error == std::errc::result_out_of_range) {
        // Too large saturates (never infinity); too small is 0. Either way the text is suspect.
        double wide = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), wide);
        const bool negative = digits[0] == '-';
        const bool huge = wide > FLT_MAX || wide < -FLT_MAX || (wide == 0 && digits.find("e-") == std::string::npos);
        value = huge ? (negative ? -FLT_MAX : FLT_MAX) : 0.0f;
        used = 0;  // marks the reading unclean below while keeping the value
        return value;
    }
    (void)end;
    return value;
}

// One plain decimal taking the whole (trimmed) text.
Reading<float> plain(std::string_view text, Comma comma) {
    // An empty or all-blank text reads 0 and counts as clean.
    text = trimmed(text);
    if (text.empty()) return {0, true};
    size_t used = 0;
    const float value = leadingDecimal(text, comma, used);
    // "5..7" uses 1 of its 4 characters, so as a plain decimal it reads 5, unclean.
    return {value, used == text.size()};
}

template <typename T>
Reading<T> leadingInteger(std::string_view text, long long low, long long high) {
    text = trimmed(text);
    if (text.empty()) return {0, true};
    size_t i = 0;
    const bool negative = text[0] == '-';
    if (text[0] == '+' || text[0] == '-') ++i;
    const size_t start = i;
    long long value = 0;
    bool saturated = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        // Once value*10+9 could overflow, later digits are ignored and the result becomes the
        // bound: low for a negative text, high otherwise.
        if (value > (LLONG_MAX - 9) / 10) saturated = true;
        else value = value * 10 + (text[i] - '0');
    }
    // No digit after the optional sign, as in "-" or "x3", reads 0, unclean.
    if (i == start) return {0, false};
    if (negative) value = -value;
    if (saturated) value = negative ? low : high;
    bool clean = !saturated && i == text.size();
    // Example: whole("-5") reads 0 and integer("3000000000") reads INT_MAX, both unclean.
    if (value < low) value = low, clean = false;
    if (value > high) value = high, clean = false;
    return {static_cast<T>(value), clean};
}

} // namespace

Span span(std::string_view text, Comma comma) {
    text = trimmed(text);
    Span out;
    // Only the first ".." splits: in "1..2..3" the second part "2..3" reads 2 and makes the span
    // unclean.
    const size_t dots = text.find("..");
    if (dots == std::string_view::npos) {
        Reading<float> one = plain(text, comma);
        out.low = out.high = one.value;
        out.clean = one.clean;
        return out;
    }
    std::string_view first = trimmed(text.substr(0, dots)), second = trimmed(text.substr(dots + 2));
    Reading<float> low = plain(first, comma), high = plain(second, comma);
    out.low = low.value;
    out.high = high.value;
    out.range = true;
    // An empty side, as in "..7", reads 0 and makes the span unclean, although plain alone calls
    // an empty text clean.
    out.clean = low.clean && high.clean && !first.empty() && !second.empty();
    return out;
}

Reading<float> decimal(std::string_view text, Comma comma) { return plain(text, comma); }

Reading<float> real(std::string_view text, Comma comma) {
    const Span s = span(text, comma);
    if (!s.range) return {s.low, s.clean};
    // low is not swapped with high, so "7..5" scales from 7 toward 5.
    return {s.low + (s.high - s.low) * engine::random01(), s.clean};
}

Reading<int> integer(std::string_view text) { return leadingInteger<int>(text, INT_MIN, INT_MAX); }

Reading<long long> wideInteger(std::string_view text) {
    return leadingInteger<long long>(text, LLONG_MIN + 1, LLONG_MAX);
}

Reading<unsigned> whole(std::string_view text) {
    Reading<unsigned> out = leadingInteger<unsigned>(text, 0, UINT_MAX);
    return out;
}

// Stops at `digits` characters, at as many as an unsigned holds (8 for 32 bits), or at a non-hex
// character. ("FF8000", 6) is clean; ("FF80", 6) reads 0xFF80, unclean.
Reading<unsigned> hex(std::string_view text, size_t digits) {
    text = trimmed(text);
    unsigned value = 0;
    size_t i = 0;
    for (; i < text.size() && i < digits && i < 2 * sizeof(unsigned); ++i) {
        const char c = text[i];
        const int digit = isDigit(c) ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) break;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return {value, i == digits && i == text.size()};
}

// A point needs a digit after it: ".5" and "-.5" start a number, "-" and "." do not.
bool startsWithNumber(std::string_view text) {
    text = trimmed(text);
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i < text.size() && text[i] == '.') ++i;
    return i < text.size() && isDigit(text[i]);
}

// At most the first 40 characters are shown, with "..." when the text was cut.
std::string quoted(std::string_view text) {
    constexpr size_t kShown = 40;
    std::string out = "[" + std::string(text.substr(0, kShown));
    if (text.size() > kShown) out += "...";
    return out + "]";
}

} // namespace numbertext
