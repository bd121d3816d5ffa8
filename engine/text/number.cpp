/*
 * Turns numbers into text and text into numbers without using the locale. For output, a value is
 * first broken into a Digits record of decimal digits, a point position and a sign;
 * AppendFormatted then picks a standard or custom format, rounds the record and lays it out. NaN
 * and the infinities have no digits, so they must be handled before that record is built. For
 * input, SplitSign removes white space and sign, the grammar or range is checked here, and
 * std::from_chars does the conversion.
 */
#include "engine/text/number.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/core/log.hpp"

namespace engine {
namespace {

// A decimal magnitude: 0.d[0]d[1]...d[n-1] times 10^point. No leading or
// trailing zero digits are kept; n == 0 is zero.
struct Digits {
    // 1234.5 is held as "12345" with point 4, and 0.05 as "5" with point -1. The text is not
    // null-terminated; `n` gives its length. A uint64_t needs at most 20 of these places.
    char d[40];
    int n = 0;
    int point = 0;
    // Also set for negative zero, so the layout code can decide whether to show that sign.
    bool negative = false;
};

void StripTrailingZeros(Digits& x) {
    while (x.n > 0 && x.d[x.n - 1] == '0') --x.n;
    // Dropping digits on the right leaves `point` alone, since it counts from the left: 1200
    // becomes "12" with point 4. Only a zero has its point reset, so that zero has a single form.
    if (x.n == 0) x.point = 0;
}

void FromUnsigned(uint64_t v, bool negative, Digits& x) {
    x.negative = negative;
    if (v == 0) {
        x.n = 0;
        x.point = 0;
        return;
    }
    auto r = std::to_chars(x.d, x.d + sizeof(x.d), v);
    x.n = static_cast<int>(r.ptr - x.d);
    // Must be taken before the zeros are stripped, because it is the full count of integer digits.
    x.point = x.n;
    StripTrailingZeros(x);
}

void FromInteger(int64_t v, Digits& x) {
    // Negating in unsigned arithmetic gives the right magnitude even for the smallest int64_t,
    // whose negation would overflow as a signed value.
    uint64_t magnitude = v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    FromUnsigned(magnitude, v < 0, x);
}

// Reads to_chars' scientific text of a non-negative value ("1.005000e+00").
void FromScientificText(const char* s, const char* end, Digits& x) {
    x.n = 0;
    const char* p = s;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') continue;
        if (x.n < static_cast<int>(sizeof(x.d))) x.d[x.n++] = *p;
    }
    int exponent = 0;
    if (p < end) {
        // to_chars writes a sign after the 'e' even for positive exponents. It is read by hand
        // because from_chars does not accept a '+'.
        ++p;
        bool negative = *p == '-';
        ++p;
        std::from_chars(p, end, exponent);
        if (negative) exponent = -exponent;
    }
    // Scientific text has one digit before the point, while Digits has none: "1.005e+00" is 0.1005
    // times 10^1, so the point is one more than the exponent.
    x.point = exponent + 1;
    if (x.n > 0 && x.d[0] == '0') x.n = 0;  // "0e+00"
    StripTrailingZeros(x);
}

// With `significant` above zero the value is rounded to that many digits; one stands before the
// point, hence the minus one. With zero, to_chars gives the shortest digits that read back as the
// same value. signbit is used because a comparison with zero would miss -0.0.
template <class F>
void FromFloating(F v, int significant, Digits& x) {
    x.negative = std::signbit(v);
    F magnitude = std::fabs(v);
    char buf[64];
    std::to_chars_result r =
        significant > 0
            ? std::to_chars(buf, buf + sizeof(buf), magnitude, std::chars_format::scientific, significant - 1)
            : std::to_chars(buf, buf + sizeof(buf), magnitude, std::chars_format::scientific);
    FromScientificText(buf, r.ptr, x);
}

// Keeps `keep` digits, rounding half away from zero on the decimal digits.
void RoundDigits(Digits& x, int keep) {
    if (keep >= x.n) return;
    // Callers pass the point plus the wanted decimals. A negative result means the value is below
    // a tenth of the last place kept, so it rounds to zero. A result of zero still looks at the
    // first digit: 0.5 with no decimals becomes 1.
    if (keep < 0) {
        x.n = 0;
        x.point = 0;
        return;
    }
    bool up = x.d[keep] >= '5';
    x.n = keep;
    if (up) {
        // The nines passed over would turn into zeros, so they are dropped rather than rewritten:
        // 1.995 kept to three digits becomes "2".
        int i = keep - 1;
        while (i >= 0 && x.d[i] == '9') --i;
        // All kept digits were nines, or none were kept, so the number grows by one place: 9.99 to
        // one decimal becomes "1" with point 2, which is 10.
        if (i < 0) {
            x.d[0] = '1';
            x.n = 1;
            x.point += 1;
        } else {
            x.d[i] = static_cast<char>(x.d[i] + 1);
            x.n = i + 1;
        }
    }
    StripTrailingZeros(x);
}

// Places outside the stored digits read as '0', on both sides. The layout code relies on this for
// leading zeros, stripped trailing zeros and padding decimals.
char DigitAt(const Digits& x, int index) { return index >= 0 && index < x.n ? x.d[index] : '0'; }

void AppendSign(std::string& out, const Digits& x, bool keepNegativeZero) {
    // Tested after rounding, so -0.004 with two decimals prints "0.00" without a minus unless the
    // caller asks to keep it.
    if (x.negative && (x.n > 0 || keepNegativeZero)) out.push_back('-');
}

// Integer digits (at least `minDigits`), optional grouping, then decimals.
void AppendFixed(std::string& out, const Digits& x, int decimals, bool group, int minDigits = 1) {
    AppendSign(out, x, false);
    // `point` is zero or negative for values below one; they have no integer digits of their own
    // and the zero comes from `minDigits`.
    int intDigits = x.point > 0 ? x.point : 0;
    int width = intDigits > minDigits ? intDigits : minDigits;
    for (int i = 0; i < width; ++i) {
        int fromRight = width - 1 - i;
        // Places are counted from the right so that grouping falls on multiples of three: 1234
        // writes '1' at place 3, then a comma, then "234". With `minDigits` 3, the number 5 reads
        // two places before its first digit and gives "005".
        out.push_back(DigitAt(x, intDigits - 1 - fromRight));
        if (group && fromRight > 0 && fromRight % 3 == 0) out.push_back(',');
    }
    if (decimals > 0) {
        out.push_back('.');
        for (int k = 0; k < decimals; ++k) out.push_back(DigitAt(x, x.point + k));
    }
}

// .NET general layout: plain decimals unless the scale is past `maxScale`
// or below -3 (values under 1E-04), then d.dddE+XX.
void AppendGeneral(std::string& out, const Digits& x, int maxScale, bool keepNegativeZero) {
    AppendSign(out, x, keepNegativeZero);
    if (x.n == 0) {
        out.push_back('0');
        return;
    }
    // 0.0001 has point -3 and stays plain; 0.00001 has point -4 and prints as "1E-05".
    if (x.point > maxScale || x.point < -3) {
        out.push_back(x.d[0]);
        if (x.n > 1) {
            out.push_back('.');
            out.append(x.d + 1, x.n - 1);
        }
        int exponent = x.point - 1;
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) out.push_back('0');
        char buf[8];
        auto r = std::to_chars(buf, buf + sizeof(buf), magnitude);
        out.append(buf, r.ptr);
        return;
    }
    if (x.point <= 0) {
        out.append("0.");
        out.append(static_cast<size_t>(-x.point), '0');
        out.append(x.d, x.n);
        return;
    }
    // May run past the stored digits: "12" with point 4 prints "1200".
    for (int i = 0; i < x.point; ++i) out.push_back(DigitAt(x, i));
    if (x.n > x.point) {
        out.push_back('.');
        out.append(x.d + x.point, x.n - x.point);
    }
}

// ---- Custom formats ("00", "0.00", "#,##0", "Bone000") -------------------

struct CustomLayout {
    int intPlaceholders = 0;
    // From this placeholder rightwards every integer place shows, even those marked '#'. -1 means
    // no zero was given.
    int firstIntZero = -1;  // index among the integer placeholders
    int fracPlaceholders = 0;
    int lastFracZero = 0;  // fraction digits that always show
    // Commas right before the point, or at the end when there is no point; each divides the value
    // by 1000.
    int scaleCommas = 0;
    // Set by a comma between integer placeholders. Where it stands does not matter, since
    // separators are placed by threes.
    bool group = false;
};

bool IsPlaceholder(char c) { return c == '0' || c == '#'; }

// Checks the format and measures it; false for what this formatter does
// not support (sections, percent, exponents) or an unterminated quote.
bool AnalyseCustom(std::string_view f, CustomLayout& layout) {
    bool inFraction = false;
    int pendingCommas = 0;  // commas after the last integer placeholder
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (c == '\'' || c == '"') {
            size_t close = f.find(c, i + 1);
            // AppendCustom depends on this check and on the one for a trailing backslash: it looks
            // for the closing quote and the escaped character without testing again.
            if (close == std::string_view::npos) return false;
            i = close;
            continue;
        }
        if (c == '\\') {
            if (i + 1 >= f.size()) return false;
            ++i;
            continue;
        }
        if (c == ';' || c == '%') return false;
        if ((c == 'E' || c == 'e') && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-' || f[i + 1] == '0')) {
            return false;
        }
        if (f.compare(i, 3, "\xE2\x80\xB0") == 0) return false;  // per mille
        if (c == '.') {
            // Only the first point starts the fraction; later ones are ignored here and in
            // AppendCustom.
            if (!inFraction) {
                inFraction = true;
                layout.scaleCommas = pendingCommas;
                pendingCommas = 0;
            }
            continue;
        }
        if (c == ',') {
            if (!inFraction && layout.intPlaceholders > 0) ++pendingCommas;
            continue;
        }
        if (IsPlaceholder(c)) {
            if (inFraction) {
                ++layout.fracPlaceholders;
                if (c == '0') layout.lastFracZero = layout.fracPlaceholders;
            } else {
                // Another integer placeholder follows the commas, so they were grouping and not
                // scaling. In "#,##0,," the first comma groups and the last two divide by a
                // million.
                if (pendingCommas > 0) layout.group = true;
                pendingCommas = 0;
                if (c == '0' && layout.firstIntZero < 0) layout.firstIntZero = layout.intPlaceholders;
                ++layout.intPlaceholders;
            }
        }
    }
    if (!inFraction) layout.scaleCommas = pendingCommas;
    return true;
}

// Takes the digits by value because it scales and rounds them. AppendCustom walks the format
// twice: AnalyseCustom measures it first, so that a refused format leaves `out` untouched, and the
// loop below then writes.
bool AppendCustom(std::string& out, Digits x, std::string_view f) {
    CustomLayout layout;
    if (!AnalyseCustom(f, layout)) return false;
    // Scaling only moves the point: 1500 with "0,.0" goes from point 4 to point 1 and prints
    // "1.5". Zero keeps its point of 0.
    if (x.n > 0) x.point -= 3 * layout.scaleCommas;
    // Must come before the widths are worked out, as rounding can add a digit: 999.6 with "0"
    // needs four places.
    RoundDigits(x, x.point + layout.fracPlaceholders);

    int intDigits = x.point > 0 ? x.point : 0;
    // "#00" has three placeholders with the first zero at index 1, so at least two digits show.
    int minInt = layout.firstIntZero < 0 ? 0 : layout.intPlaceholders - layout.firstIntZero;
    int width = intDigits > minInt ? intDigits : minInt;
    // Zeros under trailing '#' marks are trimmed from the right, but not past the last '0' mark:
    // 1.5 with "0.0##" shows one fraction digit.
    int fracShown = layout.fracPlaceholders;
    while (fracShown > layout.lastFracZero && DigitAt(x, x.point + fracShown - 1) == '0') --fracShown;

    // The minus goes ahead of any literal text in the format: -5 with "x0" gives "-x5".
    AppendSign(out, x, false);
    auto emitInt = [&](int fromRight) {
        out.push_back(DigitAt(x, intDigits - 1 - fromRight));
        if (layout.group && fromRight > 0 && fromRight % 3 == 0) out.push_back(',');
    };
    int intSeen = 0;
    int fracSeen = 0;
    bool inFraction = false;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (c == '\'' || c == '"') {
            size_t close = f.find(c, i + 1);
            out.append(f.substr(i + 1, close - i - 1));
            i = close;
            continue;
        }
        if (c == '\\') {
            out.push_back(f[++i]);
            continue;
        }
        if (c == ',') continue;
        if (c == '.') {
            if (!inFraction) {
                inFraction = true;
                // With no fraction digit to show the point is left out too: 2 with "0.##" gives
                // "2".
                if (fracShown > 0) out.push_back('.');
            }
            continue;
        }
        if (IsPlaceholder(c)) {
            if (inFraction) {
                if (fracSeen < fracShown) out.push_back(DigitAt(x, x.point + fracSeen));
                ++fracSeen;
            } else {
                int fromRight = layout.intPlaceholders - 1 - intSeen;
                // The first placeholder also writes the digits that have no placeholder of their
                // own: 12345 with "00" writes "123" here before the '4'.
                if (intSeen == 0) {
                    for (int r = width - 1; r > fromRight; --r) emitInt(r);
                }
                // A '#' to the left of the number writes nothing, so zero with "#" gives an empty
                // text.
                if (fromRight < width) emitInt(fromRight);
                ++intSeen;
            }
            continue;
        }
        out.push_back(c);
    }
    return true;
}

// ---- Standard formats ------------------------------------------------------

enum class Source { Integer, Float, Double };

struct Standard {
    char letter = 0;  // upper case
    // -1 means no precision was given, which keeps "N" (two decimals) apart from "N0".
    int precision = -1;
};

enum class StandardKind { Custom, Standard, Bad };

// "N0", "d2", "G": one letter and digits. Anything else is custom. A
// precision past 99 is refused, as the .NET Framework does.
StandardKind ParseStandard(std::string_view f, Standard& s) {
    if (f.empty()) return StandardKind::Custom;
    char c = f[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return StandardKind::Custom;
    int precision = -1;
    if (f.size() > 1) {
        precision = 0;
        for (char d : f.substr(1)) {
            // A letter followed by something other than digits is a custom format, so its letters
            // are taken as literal text.
            if (d < '0' || d > '9') return StandardKind::Custom;
            // Stops growing once it reaches 1000, so a long run of digits cannot overflow and is
            // still refused below.
            if (precision < 1000) precision = precision * 10 + (d - '0');
        }
        if (precision > 99) return StandardKind::Bad;
    }
    s.letter = c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c;
    s.precision = precision;
    return StandardKind::Standard;
}

// `x` holds the value's decimal digits; `refine` re-derives them for a
// float asked for more than seven significant digits.
template <class Refine>
bool AppendFormatted(std::string& out, Digits x, Source source, std::string_view format, Refine refine) {
    if (format.empty()) {
        // Default text: general form.
        int maxScale = source == Source::Float ? 7 : (source == Source::Double ? (x.n > 15 ? x.n : 15) : 1000);
        // The limit of 1000 is far above the 20 digits an integer can have, so integers do not
        // switch to an exponent.
        AppendGeneral(out, x, maxScale, false);
        return true;
    }
    Standard s;
    switch (ParseStandard(format, s)) {
        case StandardKind::Custom: return AppendCustom(out, x, format);
        case StandardKind::Bad: return false;
        case StandardKind::Standard: break;
    }
    switch (s.letter) {
        case 'N':
        case 'F': {
            int decimals = s.precision < 0 ? 2 : s.precision;
            // The digits to keep are those before the point plus the decimals: 3.14159 with "F2"
            // keeps 1 + 2 digits and gives "3.14".
            RoundDigits(x, x.point + decimals);
            AppendFixed(out, x, decimals, s.letter == 'N');
            return true;
        }
        case 'D': {
            // Changes nothing for integers, which have no digits after the point. Floating values
            // are accepted too and rounded: 2.5 gives "3".
            RoundDigits(x, x.point);
            AppendFixed(out, x, 0, false, s.precision < 1 ? 1 : s.precision);
            return true;
        }
        case 'G': {
            int precision = s.precision;
            // The digits passed in for a float were already cut to seven, so more must come from
            // the value itself. Nine are enough to tell any two floats apart.
            if (source == Source::Float && precision > 7) {
                refine(x, precision > 9 ? 9 : precision);
            } else if (precision > 0) {
                RoundDigits(x, precision);
            }
            // A given precision is also the largest scale written plainly: 12345 with "G3" is
            // rounded to 123 with point 5, which is past 3, and prints "1.23E+04". "G0" acts like
            // "G".
            int maxScale = precision > 0              ? precision
                           : source == Source::Float  ? 7
                           : source == Source::Double ? (x.n > 15 ? x.n : 15)
                                                      : 1000;
            AppendGeneral(out, x, maxScale, false);
            return true;
        }
        case 'R': {
            // Zero asks for the shortest digits that read back as the same float. Doubles arrive
            // in that form already.
            if (source == Source::Float) refine(x, 0);
            int floor = source == Source::Float ? 7 : source == Source::Double ? 15 : 1000;
            AppendGeneral(out, x, x.n > floor ? x.n : floor, false);
            return true;
        }
        // Other letters, such as X, P or E, are refused with nothing appended.
        default: return false;
    }
}

// True means the text has been written and the caller must stop. The format plays no part for
// these values.
bool AppendNonFinite(std::string& out, double value) {
    if (std::isnan(value)) {
        out.append("NaN");
        return true;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "-Infinity" : "Infinity");
        return true;
    }
    return false;
}

// For integers and doubles; AppendFormatted calls `refine` only when the source is a float.
auto NoRefine = [](Digits&, int) {};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text without surrounding ASCII white space and its one leading sign.
struct SignedText {
    std::string_view body;
    bool negative = false;
};

// Removes one sign at most and no white space after it, so "--5" and "- 5" are left with a body
// that the parsers reject. The body is a view into the caller's text.
SignedText SplitSign(std::string_view text) {
    size_t b = 0;
    size_t e = text.size();
    auto white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (b < e && white(text[b])) ++b;
    while (e > b && white(text[e - 1])) --e;
    SignedText out{text.substr(b, e - b)};
    if (!out.body.empty() && (out.body[0] == '+' || out.body[0] == '-')) {
        out.negative = out.body[0] == '-';
        out.body.remove_prefix(1);
    }
    return out;
}

// The grammar is checked by hand before from_chars runs, because from_chars also takes forms that
// are not wanted here, such as "inf" or a second minus sign.
template <class F>
std::optional<F> ParseFloating(std::string_view text) {
    auto [t, negative] = SplitSign(text);
    // Only the first argument is folded to lower case, so `word` must be given in lower case.
    auto equalsNoCase = [](std::string_view a, std::string_view word) {
        if (a.size() != word.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char c = a[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i]) return false;
        }
        return true;
    };
    if (equalsNoCase(t, "infinity")) {
        F inf = std::numeric_limits<F>::infinity();
        return negative ? -inf : inf;
    }
    if (equalsNoCase(t, "nan")) return std::numeric_limits<F>::quiet_NaN();

    // digits [ . digits ] [ e [sign] digits ], at least one mantissa digit.
    size_t i = 0;
    int mantissaDigits = 0;
    // Ends up with the same meaning as Digits::point, and the smallest int stands for "no non-zero
    // digit yet". "0012.5" sets it to -2 and then adds the four integer digits, giving 2; "0.005"
    // gives -2.
    int leading = std::numeric_limits<int>::min();  // scale of the first non-zero digit
    int intCount = 0;
    while (i < t.size() && IsDigit(t[i])) {
        if (leading == std::numeric_limits<int>::min() && t[i] != '0') leading = -intCount;
        ++intCount;
        ++i;
    }
    mantissaDigits += intCount;
    if (leading != std::numeric_limits<int>::min()) leading += intCount;  // digits before the point
    if (i < t.size() && t[i] == '.') {
        ++i;
        int fracCount = 0;
        while (i < t.size() && IsDigit(t[i])) {
            if (leading == std::numeric_limits<int>::min() && t[i] != '0') leading = -fracCount;
            ++fracCount;
            ++i;
        }
        mantissaDigits += fracCount;
    }
    // Digits on one side of the point are enough, so "5." and ".5" pass, while "." and "e5" fail.
    if (mantissaDigits == 0) return std::nullopt;
    int64_t exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            expNegative = t[i] == '-';
            ++i;
        }
        if (i >= t.size() || !IsDigit(t[i])) return std::nullopt;
        while (i < t.size() && IsDigit(t[i])) {
            // Stops growing at nine digits, so a very long exponent cannot overflow.
            if (exponent < 100000000) exponent = exponent * 10 + (t[i] - '0');
            ++i;
        }
        if (expNegative) exponent = -exponent;
    }
    if (i != t.size()) return std::nullopt;

    F value = 0;
    // When all mantissa digits are zero the value is zero whatever the exponent says, so
    // "0e999999" does not reach from_chars.
    if (leading != std::numeric_limits<int>::min()) {
        auto r = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
        if (r.ptr != t.data() + t.size()) return std::nullopt;
        // from_chars reports the same error for too large and too small, so the decimal scale
        // tells them apart: "1e400" gives 401 and fails, "1e-400" gives -399 and becomes zero.
        if (r.ec == std::errc::result_out_of_range) {
            // Past the largest finite value fails; below the smallest is zero.
            if (leading + exponent > 0) return std::nullopt;
            value = 0;
        } else if (r.ec != std::errc()) {
            return std::nullopt;
        }
    }
    // Negating a floating zero keeps the sign, so "-0" reads as negative zero.
    return negative ? -value : value;
}

template <class I>
std::optional<I> ParseIntegral(std::string_view text) {
    auto [t, negative] = SplitSign(text);
    if (t.empty() || !IsDigit(t[0])) return std::nullopt;
    uint64_t magnitude = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), magnitude);
    // The whole body must be used, so "1.0" and "1e3" are not integers here. Anything past 64 bits
    // is reported through `ec`.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    using U = std::make_unsigned_t<I>;
    // The negative side reaches one further: for int32_t the limit is 2147483647, or 2147483648
    // after a minus.
    uint64_t limit = static_cast<U>(std::numeric_limits<I>::max()) + (negative ? 1u : 0u);
    if (magnitude > limit) return std::nullopt;
    // Subtracting in the unsigned type avoids negating the smallest value as a signed number,
    // which would overflow.
    if (negative) return static_cast<I>(U{0} - static_cast<U>(magnitude));
    return static_cast<I>(magnitude);
}

}  // namespace

std::optional<int32_t> ParseInt32(std::string_view text) { return ParseIntegral<int32_t>(text); }
std::optional<int64_t> ParseInt64(std::string_view text) { return ParseIntegral<int64_t>(text); }
std::optional<float> ParseFloat(std::string_view text) { return ParseFloating<float>(text); }
std::optional<double> ParseDouble(std::string_view text) { return ParseFloating<double>(text); }

// Writes the shortest digits that read back as the same float and keeps the sign of negative zero
// ("-0"), unlike AppendNumber with an empty format. The plain layout is allowed as many integer
// places as there are digits, so 16777216 is written out in full.
std::string FormatFloat(float value) {
    std::string out;
    if (AppendNonFinite(out, value)) return out;
    Digits x;
    FromFloating(value, 0, x);
    AppendGeneral(out, x, x.n > 7 ? x.n : 7, true);
    return out;
}

std::string FormatDouble(double value) {
    std::string out;
    if (AppendNonFinite(out, value)) return out;
    Digits x;
    FromFloating(value, 0, x);
    AppendGeneral(out, x, x.n > 15 ? x.n : 15, true);
    return out;
}

bool AppendNumber(std::string& out, int64_t value, std::string_view format) {
    Digits x;
    FromInteger(value, x);
    return AppendFormatted(out, x, Source::Integer, format, NoRefine);
}

bool AppendNumber(std::string& out, uint64_t value, std::string_view format) {
    Digits x;
    FromUnsigned(value, false, x);
    return AppendFormatted(out, x, Source::Integer, format, NoRefine);
}

bool AppendNumber(std::string& out, float value, std::string_view format) {
    if (AppendNonFinite(out, value)) return true;
    Digits x;
    // Seven significant digits are the default precision for floats: 16777216 becomes 1677722 with
    // point 8 and prints as "1.677722E+07". The lambda below keeps the value for formats that need
    // more.
    FromFloating(value, 7, x);
    auto refine = [value](Digits& digits, int significant) { FromFloating(value, significant, digits); };
    return AppendFormatted(out, x, Source::Float, format, refine);
}

bool AppendNumber(std::string& out, double value, std::string_view format) {
    if (AppendNonFinite(out, value)) return true;
    Digits x;
    // Later rounding works on the shortest digits, not on the exact binary value: 1.005 is stored
    // slightly below that, yet "F2" gives "1.01".
    FromFloating(value, 0, x);
    return AppendFormatted(out, x, Source::Double, format, NoRefine);
}

namespace {
// An unsupported format costs a log line but still yields text: the second call uses an empty
// format, which AppendNumber does not refuse.
template <class T>
std::string FormatWithFallback(T value, std::string_view format) {
    std::string out;
    if (AppendNumber(out, value, format)) return out;
    Log::Error("unsupported number format \"" + std::string(format) + "\"; using the default text");
    out.clear();
    AppendNumber(out, value, std::string_view{});
    return out;
}
}  // namespace

std::string number_detail::FormatOrDefault(int64_t value, std::string_view format) {
    return FormatWithFallback(value, format);
}
std::string number_detail::FormatOrDefault(uint64_t value, std::string_view format) {
    return FormatWithFallback(value, format);
}
std::string FormatNumber(float value, std::string_view format) { return FormatWithFallback(value, format); }
std::string FormatNumber(double value, std::string_view format) { return FormatWithFallback(value, format); }

}  // namespace engine
