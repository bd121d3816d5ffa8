#pragma once
// Number texts in one fixed invariant culture: "," groups thousands, "."
// is the decimal point, "-" the sign, for every language.
//
// Writing: FormatFloat/FormatDouble give the shortest text that reads back
// to the same value ("0.1", "1E-05", "16777216"). FormatNumber applies a
// .NET-style format ("N0", "D2", "F2", "G", "0.00", "#,##0", ...). A float
// is formatted from its 7-significant-digit decimal value and a double from
// its shortest round-trip digits; the format then rounds half away from
// zero on those decimal digits, so 2.5 with "N0" is "3" and 1.005f with
// "0.00" is "1.01". No format shows a negative zero.
//
// Reading: strict. Failure is an empty optional, never a silent zero. The
// parsers log nothing (callers know what the text was for) and need no world.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// Optional leading/trailing ASCII white space, an optional sign, decimal
// digits. Out-of-range values fail.
std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);

// Optional white space and sign, digits with an optional "." and fraction,
// an optional exponent ("1E-05", "1.234568E+07", ".5", "5."), or
// "Infinity" / "-Infinity" / "NaN" (any case). No group separators.
// A value too large for the type fails; one too small reads as (signed) zero.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

// Shortest text that parses back to exactly the same value (sign of zero
// included). Plain decimals unless the exponent is below -5 or past the
// digit count (at least 7 for float, 15 for double): then "1E+20" style.
std::string FormatFloat(float value);
std::string FormatDouble(double value);

// Appends `value` in `format` (empty: the default text). Returns false, and
// appends nothing, when the format is not supported or malformed.
// Standard formats: N, D, F, G and R with an optional precision 0..99.
// Custom formats: 0 # . , literals, 'quoted' and \escaped characters.
bool AppendNumber(std::string& out, int64_t value, std::string_view format);
bool AppendNumber(std::string& out, uint64_t value, std::string_view format);
bool AppendNumber(std::string& out, float value, std::string_view format);
bool AppendNumber(std::string& out, double value, std::string_view format);

// The value in `format`; a bad format logs an error and gives the default
// text. The default text of a float is the general form with at most seven
// significant digits ("0.1", "1E-05", "1.234568E+07"); that is display text
// and does not always read back exactly, so stores use FormatFloat.
template <std::integral T>
requires(!std::same_as<T, bool>) std::string FormatNumber(T value, std::string_view format = {});
std::string FormatNumber(float value, std::string_view format = {});
std::string FormatNumber(double value, std::string_view format = {});

namespace number_detail {
std::string FormatOrDefault(int64_t value, std::string_view format);
std::string FormatOrDefault(uint64_t value, std::string_view format);
}  // namespace number_detail

template <std::integral T>
requires(!std::same_as<T, bool>) std::string FormatNumber(T value, std::string_view format) {
    if constexpr (std::is_signed_v<T>) {
        return number_detail::FormatOrDefault(static_cast<int64_t>(value), format);
    } else {
        return number_detail::FormatOrDefault(static_cast<uint64_t>(value), format);
    }
}

}  // namespace engine
