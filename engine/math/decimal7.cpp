#include "engine/math/decimal7.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace engine {
namespace {

// Exactly mantissa * 10^exponent. Nonzero values have 7-digit mantissas.
struct Decimal {
    std::int64_t mantissa = 0;
    int exponent = 0;
};

constexpr int kDigits = 7;

Decimal ToDecimal(float v) {
    // to_chars rounds correctly and ignores the locale: "-d.dddddde+XX".
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, kDigits - 1).ptr;
    Decimal d;
    bool negative = false;
    const char* p = text;
    for (; p != end && *p != 'e'; ++p) {
        if (*p == '-') negative = true;
        if (*p >= '0' && *p <= '9') d.mantissa = d.mantissa * 10 + (*p - '0');
    }
    if (p != end) ++p;               // the 'e'
    if (p != end && *p == '+') ++p;  // from_chars takes '-' but not '+'
    std::from_chars(p, end, d.exponent);
    d.exponent -= kDigits - 1;
    if (negative) d.mantissa = -d.mantissa;
    return d;
}

std::string Text(const Decimal& d) { return std::to_string(d.mantissa) + "e" + std::to_string(d.exponent); }

// No decimal point in the text, so strtof's locale cannot get in the way.
float ToFloat(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

std::int64_t Pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

std::string PaddedDigits(std::int64_t v, int width) {
    std::string digits = std::to_string(v);
    return std::string(static_cast<std::size_t>(width) - digits.size(), '0') + digits;
}

// Exact text of a + b.
std::string ExactSum(Decimal a, Decimal b) {
    if (a.exponent < b.exponent) std::swap(a, b);
    const int gap = a.exponent - b.exponent;
    // Up to 11 digits of shift, 7-digit mantissas still fit an int64 exactly.
    if (gap <= 11) return Text({a.mantissa * Pow10(gap) + b.mantissa, b.exponent});

    // Further apart the digits no longer overlap: b's 7 digits sit below a
    // run of zeros (same signs) or, after borrowing one from a, below a run
    // of nines followed by 10^7 - |b| (opposite signs).
    const bool negative = a.mantissa < 0;
    const std::int64_t high = negative ? -a.mantissa : a.mantissa;
    const std::int64_t low = b.mantissa < 0 ? -b.mantissa : b.mantissa;
    const auto fill = static_cast<std::size_t>(gap - kDigits);
    std::string digits;
    if ((b.mantissa < 0) == negative) {
        digits = std::to_string(high) + std::string(fill, '0') + PaddedDigits(low, kDigits);
    } else {
        digits = std::to_string(high - 1) + std::string(fill, '9') + PaddedDigits(Pow10(kDigits) - low, kDigits);
    }
    return (negative ? "-" : "") + digits + "e" + std::to_string(b.exponent);
}

}  // namespace

double ToDecimal7(float v) {
    if (!std::isfinite(v)) return v;
    return std::strtod(Text(ToDecimal(v)).c_str(), nullptr);
}

float AddAsDecimal7(float a, float b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return a + b;
    const Decimal da = ToDecimal(a);
    const Decimal db = ToDecimal(b);
    if (da.mantissa == 0 && db.mantissa == 0) return a + b;  // keeps the sign rules of zeros
    if (da.mantissa == 0) return ToFloat(Text(db));
    if (db.mantissa == 0) return ToFloat(Text(da));
    return ToFloat(ExactSum(da, db));
}

float SubtractAsDecimal7(float a, float b) { return AddAsDecimal7(a, -b); }

}  // namespace engine
