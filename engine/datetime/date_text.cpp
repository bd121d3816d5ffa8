// Date texts: custom and standard formats, the sortable form and the
// general parse.

#include <charconv>

#include "engine/core/log.hpp"
#include "engine/datetime/clock.hpp"
#include "engine/datetime/datetime.hpp"
#include "engine/datetime/timezone.hpp"

namespace engine {
namespace {

constexpr std::string_view kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
constexpr std::string_view kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};

constexpr std::string_view kGeneral = "MM/dd/yyyy HH:mm:ss";
// Capital T, dashes and colons match no token in AppendCustom, so they are copied as they stand.
constexpr std::string_view kSortable = "yyyy-MM-ddTHH:mm:ss";

// The width is a minimum: 7 at width 2 gives "07", while 2024 stays "2024". Zeros go in front of
// everything, a minus sign included, so negative values must be made positive first, as
// AppendOffset does. The buffer holds any int64_t.
void AppendPadded(std::string& out, int64_t value, int width) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof(buf), value);
    int length = static_cast<int>(r.ptr - buf);
    if (length < width) out.append(static_cast<size_t>(width - length), '0');
    out.append(buf, r.ptr);
}

void AppendOffset(std::string& out, TimeSpan offset) {
    // Whole minutes only; the division drops any seconds. An offset of -5:30 is -330 minutes,
    // which writes '-', then 330 / 60 = 5 and 330 % 60 = 30, giving "-05:30".
    int64_t minutes = offset.Ticks() / kTicksPerMinute;
    out.push_back(minutes < 0 ? '-' : '+');
    if (minutes < 0) minutes = -minutes;
    AppendPadded(out, minutes / 60, 2);
    out.push_back(':');
    AppendPadded(out, minutes % 60, 2);
}

// Reads f[i] without a check, so i must be inside the text; the result is at least 1.
size_t RunLength(std::string_view f, size_t i) {
    size_t n = 1;
    while (i + n < f.size() && f[i + n] == f[i]) ++n;
    return n;
}

// Custom format; false for a token this formatter does not support.
bool AppendCustom(std::string& out, const DateTime& v, std::string_view f) {
    const int year = v.Year();
    const int month = v.Month();
    const int day = v.Day();
    // Most tokens advance by their whole run at the bottom of the loop; quotes, backslash and
    // percent move i themselves and continue. On a false return, out may already hold part of the
    // text, so callers must discard it.
    for (size_t i = 0; i < f.size();) {
        char c = f[i];
        size_t n = RunLength(f, i);
        int count = static_cast<int>(n);
        switch (c) {
            case 'y':
                // One or two letters give the year within its century: 2005 is "5" for "y" and
                // "05" for "yy". Longer runs pad the full year, so "yyyyy" gives "02005".
                if (count <= 2) {
                    AppendPadded(out, year % 100, count);
                } else {
                    AppendPadded(out, year, count);
                }
                break;
            case 'M':
                if (count <= 2) {
                    AppendPadded(out, month, count);
                } else {
                    std::string_view name = kMonthNames[month - 1];
                    out.append(count == 3 ? name.substr(0, 3) : name);
                }
                break;
            case 'd':
                if (count <= 2) {
                    AppendPadded(out, day, count);
                } else {
                    // The table starts at Sunday, so DayOfWeek must count from Sunday as 0.
                    std::string_view name = kDayNames[static_cast<int>(v.DayOfWeek())];
                    out.append(count == 3 ? name.substr(0, 3) : name);
                }
                break;
            case 'H': AppendPadded(out, v.Hour(), count >= 2 ? 2 : 1); break;
            case 'h': {
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                int h = v.Hour() % 12;
                AppendPadded(out, h == 0 ? 12 : h, count >= 2 ? 2 : 1);
                break;
            }
            case 'm': AppendPadded(out, v.Minute(), count >= 2 ? 2 : 1); break;
            case 's': AppendPadded(out, v.Second(), count >= 2 ? 2 : 1); break;
            case 'f':
            case 'F': {
                // A second has 10,000,000 ticks, so there are no more than seven digits to show.
                if (count > 7) return false;
                int64_t fraction = v.Ticks() % kTicksPerSecond;
                // Surplus digits are cut off, not rounded: 9876543 ticks with "fff" is divided by
                // ten four times and gives 987.
                for (int k = count; k < 7; ++k) fraction /= 10;
                std::string digits;
                AppendPadded(digits, fraction, count);
                // The capital form drops trailing zeros, so half a second in "FFF" is "5". On a
                // whole second nothing is left, and the dot already written before it is removed
                // too.
                if (c == 'F') {
                    while (!digits.empty() && digits.back() == '0') digits.pop_back();
                    if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += digits;
                break;
            }
            case 't': {
                bool pm = v.Hour() >= 12;
                out.append(count == 1 ? (pm ? "P" : "A") : (pm ? "PM" : "AM"));
                break;
            }
            case 'K':
                // An unspecified kind writes nothing. For a local value the offset is asked for at
                // the value's own ticks, not at the present moment, so daylight saving follows the
                // date being printed.
                for (int k = 0; k < count; ++k) {
                    if (v.Kind() == DateTimeKind::Utc) {
                        out.push_back('Z');
                    } else if (v.Kind() == DateTimeKind::Local) {
                        AppendOffset(out, Clock::Zone().LocalOffset(v.Ticks()));
                    }
                }
                break;
            // Refused outright, so the caller hears of the failure instead of getting the letter
            // copied into the text.
            case 'z':
            case 'g': return false;
            case '\'':
            case '"': {
                // Only the same quote character closes the literal, and a backslash inside it is
                // copied like any other character. An unclosed quote fails the whole format.
                size_t close = f.find(c, i + 1);
                if (close == std::string_view::npos) return false;
                out.append(f.substr(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
            case '\\':
                if (i + 1 >= f.size()) return false;
                out.push_back(f[i + 1]);
                i += 2;
                continue;
            // Skipping the percent sign lets a single letter be used as a custom token: "%d" is
            // two characters long, so AppendDate does not take it for the standard "d", and the
            // fourth of the month prints as "4".
            case '%': i += 1; continue;
            default: out.append(f.substr(i, n)); break;
        }
        i += n;
    }
    return true;
}

bool AppendDate(std::string& out, const DateTime& v, std::string_view format) {
    if (format.empty()) return AppendCustom(out, v, kGeneral);
    // A single character names a standard format and is never read as a custom token; unknown ones
    // fail.
    if (format.size() == 1) {
        switch (format[0]) {
            case 'd': return AppendCustom(out, v, "MM/dd/yyyy");
            case 'G': return AppendCustom(out, v, kGeneral);
            case 's': return AppendCustom(out, v, kSortable);
            case 'u': return AppendCustom(out, v, "yyyy-MM-dd HH:mm:ss'Z'");
            case 'o':
            case 'O': return AppendCustom(out, v, "yyyy-MM-ddTHH:mm:ss.fffffffK");
            case 'r':
            case 'R': {
                // Only local values are converted. An unspecified one is printed unchanged, as if
                // it were already universal, since the text ends in GMT either way.
                DateTime utc = v.Kind() == DateTimeKind::Local ? v.ToUniversalTime() : v;
                return AppendCustom(out, utc, "ddd, dd MMM yyyy HH:mm:ss 'GMT'");
            }
            default: return false;
        }
    }
    return AppendCustom(out, v, format);
}

// ---- Parsing ---------------------------------------------------------------

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds ASCII letters only; other bytes must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// A reading position that the parsers share and move forward. A failed Number may already have
// consumed digits and written its output, so a parser gives up on false; optional pieces save i
// and put it back.
struct Cursor {
    std::string_view s;
    size_t i = 0;

    bool End() const { return i >= s.size(); }
    bool Eat(char c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    // One or more spaces.
    bool Spaces() {
        size_t start = i;
        while (i < s.size() && s[i] == ' ') ++i;
        return i > start;
    }
    // Fails if another digit follows the last one allowed, so a long number is never split between
    // two fields: with a maximum of 2, "123" reads 12 and then fails on the 3. Callers ask for at
    // most four digits, which keeps value far from overflow.
    bool Number(int minDigits, int maxDigits, int& value) {
        size_t start = i;
        value = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && static_cast<int>(i - start) < maxDigits) {
            value = value * 10 + (s[i] - '0');
            ++i;
        }
        return static_cast<int>(i - start) >= minDigits && !(i < s.size() && s[i] >= '0' && s[i] <= '9');
    }
    // May return an empty view; callers detect that when it matches no name.
    std::string_view Word() {
        size_t start = i;
        while (i < s.size() && ((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= 'A' && s[i] <= 'Z'))) ++i;
        return s.substr(start, i - start);
    }
};

// The defaults stand for midnight on 0001-01-01, so a text without a time needs no extra handling.
struct Parts {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int64_t fraction = 0;  // ticks
    bool zoned = false;
    int64_t offsetTicks = 0;  // local minus universal
};

// Takes the full name or its first three letters, in any case, and returns 1 to 12. Anything else,
// such as "Sept" or an empty word, gives 0.
int MonthFromName(std::string_view word) {
    for (int m = 0; m < 12; ++m) {
        if (EqualsNoCase(word, kMonthNames[m]) || EqualsNoCase(word, kMonthNames[m].substr(0, 3))) return m + 1;
    }
    return 0;
}

bool Fraction(Cursor& c, Parts& p) {
    // No dot means no fraction, which is fine; a dot without digits is an error.
    if (!c.Eat('.')) return true;
    size_t start = c.i;
    int64_t value = 0;
    while (!c.End() && c.s[c.i] >= '0' && c.s[c.i] <= '9') {
        // An eighth digit would be finer than one tick, so it is refused instead of rounded.
        if (c.i - start >= 7) return false;
        value = value * 10 + (c.s[c.i] - '0');
        ++c.i;
    }
    size_t digits = c.i - start;
    if (digits == 0) return false;
    // Scales up to ticks: ".25" reads 25, and five more factors of ten make 2,500,000, a quarter
    // of a second.
    for (size_t k = digits; k < 7; ++k) value *= 10;
    p.fraction = value;
    return true;
}

// "H:mm[:ss[.f]]", then an optional " AM" / " PM" when `allowDesignator`.
bool Time(Cursor& c, Parts& p, int hourDigitsMin, bool allowDesignator) {
    if (!c.Number(hourDigitsMin, 2, p.hour) || !c.Eat(':') || !c.Number(2, 2, p.minute)) return false;
    if (c.Eat(':')) {
        if (!c.Number(2, 2, p.second) || !Fraction(c, p)) return false;
    }
    if (!allowDesignator) return p.hour <= 23;
    // If the word after the spaces is not AM or PM, the position returns to here, and the End
    // check in ParseDateTime then rejects the leftover text.
    size_t mark = c.i;
    if (c.Spaces()) {
        std::string_view word = c.Word();
        bool am = EqualsNoCase(word, "AM");
        bool pm = EqualsNoCase(word, "PM");
        if (am || pm) {
            if (p.hour < 1 || p.hour > 12) return false;
            // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15. The range check above has
            // already refused 0 and 13 with a designator.
            p.hour = p.hour % 12 + (pm ? 12 : 0);
            return true;
        }
        c.i = mark;
    }
    return p.hour <= 23;
}

bool OptionalTime(Cursor& c, Parts& p) {
    size_t mark = c.i;
    // A date alone is complete, but text after the spaces must be a valid time.
    if (!c.Spaces()) return true;
    if (c.End()) {
        c.i = mark;
        return true;
    }
    return Time(c, p, 1, true);
}

// ISO 8601 zone: "Z", "+hh:mm", "+hhmm", "+hh".
bool IsoZone(Cursor& c, Parts& p) {
    if (c.Eat('Z') || c.Eat('z')) {
        p.zoned = true;
        return true;
    }
    // The zone is optional; without one p.zoned stays false and the result is of unspecified kind.
    if (c.End() || (c.s[c.i] != '+' && c.s[c.i] != '-')) return true;
    bool negative = c.s[c.i] == '-';
    ++c.i;
    int hours = 0;
    int minutes = 0;
    size_t start = c.i;
    int digits = 0;
    // Up to four digits are read at once and their count tells the form: "0530" reads 530, split
    // into 5 hours and 30 minutes, while "05" is hours alone, with ":30" allowed after it. Three
    // digits are refused.
    if (!c.Number(2, 4, digits)) return false;
    if (c.i - start == 4) {
        hours = digits / 100;
        minutes = digits % 100;
    } else if (c.i - start == 2) {
        hours = digits;
        if (c.Eat(':') && !c.Number(2, 2, minutes)) return false;
    } else {
        return false;
    }
    if (hours > 14 || minutes > 59) return false;
    p.zoned = true;
    p.offsetTicks = (hours * kTicksPerHour + minutes * kTicksPerMinute) * (negative ? -1 : 1);
    return true;
}

bool ParseIso(Cursor& c, Parts& p) {
    if (!c.Number(4, 4, p.year) || !c.Eat('-') || !c.Number(2, 2, p.month) || !c.Eat('-') || !c.Number(2, 2, p.day)) {
        return false;
    }
    if (c.End()) return true;
    // Needs a capital T or exactly one space, since Time then expects a digit at once.
    if (!c.Eat('T') && !c.Eat(' ')) return false;
    if (!Time(c, p, 2, false)) return false;
    return IsoZone(c, p);
}

bool ParseSlashes(Cursor& c, Parts& p) {
    // The month comes first, so "3/4/2024" is the fourth of March.
    if (!c.Number(1, 2, p.month) || !c.Eat('/') || !c.Number(1, 2, p.day) || !c.Eat('/') || !c.Number(4, 4, p.year)) {
        return false;
    }
    return OptionalTime(c, p);
}

bool ParseMonthName(Cursor& c, Parts& p) {
    p.month = MonthFromName(c.Word());
    if (p.month == 0 || !c.Spaces() || !c.Number(1, 2, p.day) || !c.Eat(',')) return false;
    // The result is ignored because the space after the comma is optional: "Jan 1,2000" parses
    // too.
    c.Spaces();
    if (!c.Number(4, 4, p.year)) return false;
    return OptionalTime(c, p);
}

bool ParseRfc1123(Cursor& c, Parts& p, int& dayOfWeek) {
    std::string_view dayName = c.Word();
    dayOfWeek = -1;
    for (int d = 0; d < 7; ++d) {
        // Only three-letter day names match. The index goes back to ParseDateTime, which compares
        // it with the finished date.
        if (EqualsNoCase(dayName, kDayNames[d].substr(0, 3))) dayOfWeek = d;
    }
    if (dayOfWeek < 0 || !c.Eat(',')) return false;
    c.Spaces();
    if (!c.Number(1, 2, p.day) || !c.Spaces()) return false;
    std::string_view monthName = c.Word();
    // MonthFromName would also accept full names, which this form does not allow.
    if (monthName.size() != 3) return false;
    p.month = MonthFromName(monthName);
    if (p.month == 0 || !c.Spaces() || !c.Number(4, 4, p.year) || !c.Spaces()) return false;
    if (!c.Number(2, 2, p.hour) || !c.Eat(':') || !c.Number(2, 2, p.minute) || !c.Eat(':') ||
        !c.Number(2, 2, p.second) || p.hour > 23) {
        return false;
    }
    if (!c.Spaces()) return false;
    std::string_view zone = c.Word();
    if (!EqualsNoCase(zone, "GMT") && !EqualsNoCase(zone, "UTC") && zone != "Z") return false;
    p.zoned = true;
    return true;
}

std::optional<DateTime> Build(const Parts& p) {
    auto value = DateTime::FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second, 0,
                                     p.zoned ? DateTimeKind::Utc : DateTimeKind::Unspecified);
    if (!value) return std::nullopt;
    // The offset is local minus universal, so it is subtracted: 10:00 at +02:00 becomes 08:00
    // universal.
    int64_t ticks = value->Ticks() + p.fraction - p.offsetTicks;
    // The offset can push a valid date out of range: midnight on 0001-01-01 at +01:00 would be an
    // hour before tick 0.
    if (ticks < 0 || ticks > DateTime::kMaxTicks) return std::nullopt;
    return DateTime(ticks, value->Kind());
}

std::string_view TrimSpaces(std::string_view text) {
    auto white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t b = 0;
    size_t e = text.size();
    while (b < e && white(text[b])) ++b;
    while (e > b && white(text[e - 1])) --e;
    return text.substr(b, e - b);
}

}  // namespace

std::string DateTime::ToString() const {
    std::string out;
    AppendCustom(out, *this, kGeneral);
    return out;
}

std::string DateTime::ToString(std::string_view format) const {
    std::string out;
    if (AppendDate(out, *this, format)) return out;
    Log::Error("unsupported date format \"" + std::string(format) + "\"; using the general text");
    return ToString();
}

std::string DateTime::ToSortableString() const {
    std::string out;
    switch (m_kind) {
        case DateTimeKind::Unspecified: AppendCustom(out, *this, kSortable); break;
        case DateTimeKind::Utc:
            AppendCustom(out, *this, kSortable);
            out.push_back('Z');
            break;
        // Converted first so that the Z is true. Read back through ParseSortable, a local value
        // therefore returns as the same moment with kind Utc, while unspecified values keep their
        // kind by having no Z.
        case DateTimeKind::Local:
            AppendCustom(out, ToUniversalTime(), kSortable);
            out.push_back('Z');
            break;
    }
    return out;
}

std::optional<std::string> FormatValue(const DateTime& value, std::string_view format) {
    std::string out;
    if (!AppendDate(out, value, format)) return std::nullopt;
    return out;
}

// Stricter than ParseDateTime: fixed widths, no surrounding spaces, and no fraction or numeric
// offset.
std::optional<DateTime> ParseSortable(std::string_view text) {
    Cursor c{text};
    Parts p;
    if (!c.Number(4, 4, p.year) || !c.Eat('-') || !c.Number(2, 2, p.month) || !c.Eat('-') || !c.Number(2, 2, p.day) ||
        !c.Eat('T') || !c.Number(2, 2, p.hour) || !c.Eat(':') || !c.Number(2, 2, p.minute) || !c.Eat(':') ||
        !c.Number(2, 2, p.second)) {
        return std::nullopt;
    }
    p.zoned = c.Eat('Z');
    if (!c.End()) return std::nullopt;
    return Build(p);
}

std::optional<DateTime> ParseDateTime(std::string_view text) {
    std::string_view t = TrimSpaces(text);
    if (t.empty()) return std::nullopt;
    // The first character picks the parser. A leading digit means ISO if a dash sits at index 4,
    // as in "2024-03-04", and slashes otherwise.
    char first = t[0];
    Parts p;
    Cursor c{t};
    bool ok;
    if (first >= '0' && first <= '9') {
        bool iso = t.size() >= 5 && t[4] == '-';
        ok = iso ? ParseIso(c, p) : ParseSlashes(c, p);
    } else {
        // "Jan 1, 2000" or "Sat, 01 Jan 2000 00:00:00 GMT".
        size_t wordEnd = 0;
        while (wordEnd < t.size() && ((t[wordEnd] | 0x20) >= 'a' && (t[wordEnd] | 0x20) <= 'z')) ++wordEnd;
        // A comma right after the first word marks a weekday; in the month form a space comes
        // there.
        if (wordEnd < t.size() && t[wordEnd] == ',') {
            int dayOfWeek = -1;
            ok = ParseRfc1123(c, p, dayOfWeek) && c.End();
            if (ok) {
                auto value = Build(p);
                // The named weekday must fit the date: 1 January 2000 was a Saturday, so the same
                // text starting with "Sun" is refused.
                if (!value || static_cast<int>(value->DayOfWeek()) != dayOfWeek) return std::nullopt;
                return value;
            }
            return std::nullopt;
        }
        ok = ParseMonthName(c, p);
    }
    // Unread text after a valid date makes the whole parse fail.
    if (!ok || !c.End()) return std::nullopt;
    return Build(p);
}

}  // namespace engine
