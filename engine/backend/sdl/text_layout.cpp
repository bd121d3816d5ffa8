/*
 * Turns a text into measured lines in three passes: ParseSpans reads the tags into spans of one
 * style, SplitPieces cuts those into words, spaces and newlines, and LayoutText places the pieces
 * one by one through a LineBuilder. A word may cross spans, so a tag in the middle of it gives no
 * place to break. The caller's measure function is asked twice: per piece to decide where to
 * break, then per finished run for the widths handed back. Each pass copies the text it hands on,
 * so the lines don't point into the input.
 */
#include "engine/backend/sdl/text_layout.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace engine::sdl {
namespace {

struct Span {
    std::string text;
    TextStyle style;
};

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// Takes a lower-case colour name, #RRGGBB or #RRGGBBAA, with or without double quotes around it;
// anything else gives nullopt, which leaves the tag in the text as letters.
std::optional<Color> ParseColor(std::string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    struct Named {
        std::string_view name;
        Color color;
    };
    static const Named kNames[] = {
        {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},         {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},      {"lime", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},        {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}}};
    for (const Named& n : kNames) {
        if (v == n.name) return n.color;
    }
    // Only lengths 7 and 9 pass, so the digits after '#' come in whole pairs and v[i + 1] below
    // stays in range.
    if (v.empty() || v.front() != '#' || (v.size() != 7 && v.size() != 9)) return std::nullopt;
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i < v.size(); i += 2, ++k) {
        const auto hi = HexDigit(v[i]);
        const auto lo = HexDigit(v[i + 1]);
        if (!hi || !lo) return std::nullopt;
        // For #FF8000 this gives 1, 128 / 255 = 0.502 and 0, while alpha keeps its preset 1.
        channels[k] = static_cast<float>(*hi * 16 + *lo) / 255.0f;
    }
    return Color(channels[0], channels[1], channels[2], channels[3]);
}

// Splits rich text into styled spans. A tag that is not known, or a closing
// tag with nothing open, stays in the text as letters.
std::vector<Span> ParseSpans(std::string_view text, bool richText, const TextStyle& base, float sizeScale) {
    std::vector<Span> spans;
    std::vector<std::pair<std::string, TextStyle>> open;  // tag name, style before it
    TextStyle style = base;
    std::string pending;
    // Must run before `style` changes, since the pending letters belong to the style they were
    // read in. Joining equal neighbours keeps an empty tag pair from cutting a run in two.
    auto flush = [&] {
        if (pending.empty()) return;
        if (!spans.empty() && spans.back().style == style) {
            spans.back().text += pending;
        } else {
            spans.push_back({pending, style});
        }
        pending.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (richText && text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool taken = false;
                if (!tag.empty() && tag.front() == '/') {
                    const std::string_view name = tag.substr(1);
                    // Only the innermost open tag can be closed: with b and then i open, a closing
                    // b stays as letters and both styles run on.
                    if (!open.empty() && open.back().first == name) {
                        flush();
                        style = open.back().second;
                        open.pop_back();
                        taken = true;
                    }
                } else {
                    const size_t eq = tag.find('=');
                    const std::string_view name = tag.substr(0, eq);
                    const std::string_view value = eq == std::string_view::npos ? "" : tag.substr(eq + 1);
                    TextStyle next = style;
                    if (name == "b" && eq == std::string_view::npos) {
                        next.bold = true;
                        taken = true;
                    } else if (name == "i" && eq == std::string_view::npos) {
                        next.italic = true;
                        taken = true;
                    } else if (name == "color") {
                        if (auto c = ParseColor(value)) {
                            // The text's own alpha still fades a coloured part.
                            next.color = Color(c->r, c->g, c->b, c->a * base.color.a);
                            taken = true;
                        }
                    } else if (name == "size") {
                        int size = 0;
                        const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
                        // The whole value must be a positive number, so 12px is refused. With
                        // sizeScale 1.5, size 15 becomes lround(22.5) = 23 pixels; the max keeps a
                        // tiny scale from giving 0.
                        if (ec == std::errc() && ptr == value.data() + value.size() && size > 0) {
                            next.size =
                                std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * sizeScale)));
                            taken = true;
                        }
                    }
                    if (taken) {
                        flush();
                        open.emplace_back(std::string(name), style);
                        style = next;
                    }
                }
                if (taken) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // For a tag not taken, only its '<' is added and the scan goes on at the next byte, so a
        // known tag behind a stray '<' is still found.
        pending += text[i];
        ++i;
    }
    flush();
    return spans;
}

// The length of the UTF-8 sequence starting with `lead` (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

// Needs at least one byte. The mask drops the length bits of the lead byte: for C3 A9 it is 0xFF
// >> 3 = 0x1F, leaving 3, and (3 << 6) | 0x29 gives 0xE9.
uint32_t CodePoint(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    if (s.size() == 1) return lead;
    uint32_t cp = lead & (0xFFu >> (s.size() + 1));
    for (size_t i = 1; i < s.size(); ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3Fu);
    return cp;
}

// Chinese and Japanese break between any two characters (Korean, like
// Latin, between words).
bool BreaksAnywhere(uint32_t cp) {
    // Hangul syllables start at U+AC00, outside these ranges, so Korean words stay whole.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

enum class PieceKind { Letters, Space, Newline };

// One unit of line filling: a word (possibly in several styles), a space or
// a line break.
struct Piece {
    PieceKind kind = PieceKind::Letters;
    std::vector<Span> parts;
    float width = 0.0f;
};

// `inWord` carries over from span to span, so letters in a new style join the last word as a
// further part. The text "ab", a space and two Chinese characters gives four pieces: the word, the
// space and one for each character.
std::vector<Piece> SplitPieces(const std::vector<Span>& spans) {
    std::vector<Piece> pieces;
    bool inWord = false;  // the last piece is a word that may go on
    for (const Span& span : spans) {
        size_t i = 0;
        while (i < span.text.size()) {
            const size_t n = std::min(SequenceLength(static_cast<unsigned char>(span.text[i])), span.text.size() - i);
            const std::string_view ch(span.text.data() + i, n);
            i += n;
            const uint32_t cp = CodePoint(ch);
            PieceKind kind = PieceKind::Letters;
            if (cp == '\n') kind = PieceKind::Newline;
            if (cp == ' ' || cp == '\t' || cp == 0x3000) kind = PieceKind::Space;
            // Skipped without ending a word, so \r\n counts as one line break.
            if (cp == '\r') continue;
            const bool alone = kind != PieceKind::Letters || BreaksAnywhere(cp);
            if (!alone && inWord) {
                Piece& word = pieces.back();
                if (word.parts.back().style == span.style) {
                    word.parts.back().text += ch;
                } else {
                    word.parts.push_back({std::string(ch), span.style});
                }
                continue;
            }
            Piece piece;
            piece.kind = kind;
            piece.parts.push_back({std::string(ch), span.style});
            pieces.push_back(std::move(piece));
            inWord = !alone;
        }
    }
    return pieces;
}

float Measure(const Piece& piece, const MeasureText& measure) {
    float width = 0.0f;
    for (const Span& part : piece.parts) width += measure(part.text, part.style);
    return width;
}

// Fills the last entry of m_lines; the ones before it are finished. It keeps references to the
// base style and the measure function, so both must outlive it. m_width sums the piece widths and
// serves only to decide on breaks.
class LineBuilder {
public:
    LineBuilder(const TextStyle& base, const MeasureText& measure) : m_base(base), m_measure(measure) {}

    void Add(const Span& part) {
        TextLine& line = Current();
        if (!line.runs.empty() && line.runs.back().style == part.style) {
            line.runs.back().text += part.text;
        } else {
            line.runs.push_back({part.text, part.style, 0.0f});
        }
    }
    void AddPiece(const Piece& piece, float width) {
        for (const Span& part : piece.parts) Add(part);
        m_width += width;
        if (piece.kind == PieceKind::Letters) m_lineHasLetters = true;
    }
    // Opens the next line at once, so a text ending in \n gets an empty last line.
    void Break() {
        Finish(Current());
        m_lines.emplace_back();
        m_width = 0.0f;
        m_lineHasLetters = false;
    }
    float Width() const { return m_width; }
    bool Empty() const { return !m_lineHasLetters; }

    // Moves the lines out, so it must be the last call. An empty text still gives one line, of
    // width 0 and the base height.
    std::vector<TextLine> Take() {
        Finish(Current());
        return std::move(m_lines);
    }

private:
    TextLine& Current() {
        if (m_lines.empty()) m_lines.emplace_back();
        return m_lines.back();
    }
    void Finish(TextLine& line) {
        // Spaces the line ends with take no room.
        while (!line.runs.empty()) {
            std::string& t = line.runs.back().text;
            while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
            if (!t.empty()) break;
            line.runs.pop_back();
        }
        line.width = 0.0f;
        // The base size is the floor: an empty line keeps its height, and a run in a smaller size
        // doesn't lower it.
        line.height = m_base.size;
        for (TextRun& run : line.runs) {
            run.width = m_measure(run.text, run.style);
            line.width += run.width;
            line.height = std::max(line.height, run.style.size);
        }
    }

    const TextStyle& m_base;
    const MeasureText& m_measure;
    std::vector<TextLine> m_lines;
    float m_width = 0.0f;
    bool m_lineHasLetters = false;
};

}  // namespace

std::vector<TextLine> LayoutText(std::string_view text, bool richText, const TextStyle& base, bool wrap, float maxWidth,
                                 float sizeScale, const MeasureText& measure) {
    const std::vector<Piece> pieces = SplitPieces(ParseSpans(text, richText, base, sizeScale));
    const bool wraps = wrap && maxWidth > 0.0f;
    LineBuilder lines(base, measure);
    for (const Piece& piece : pieces) {
        if (piece.kind == PieceKind::Newline) {
            lines.Break();
            continue;
        }
        const float width = Measure(piece, measure);
        if (piece.kind == PieceKind::Space) {
            if (wraps && lines.Empty()) continue;  // a wrapped line starts at its first letter
            lines.AddPiece(piece, width);
            continue;
        }
        // The spaces already on the line count here. With maxWidth 100, a word of 60, a space of
        // 10 and a word of 30 just fit; a second word of 50 makes 120 and moves down, and Finish
        // then trims the space, leaving a width of 60.
        if (wraps && !lines.Empty() && lines.Width() + width > maxWidth) lines.Break();
        if (!wraps || width <= maxWidth) {
            lines.AddPiece(piece, width);
            continue;
        }
        // A word wider than the whole line breaks between its letters.
        for (const Span& part : piece.parts) {
            size_t i = 0;
            while (i < part.text.size()) {
                const size_t n =
                    std::min(SequenceLength(static_cast<unsigned char>(part.text[i])), part.text.size() - i);
                Span ch{part.text.substr(i, n), part.style};
                i += n;
                const float w = measure(ch.text, ch.style);
                // With maxWidth 25 and letters 10 wide, each line takes two. The Empty test lets a
                // letter wider than maxWidth stand on a line of its own instead of leaving a blank
                // line before it.
                if (!lines.Empty() && lines.Width() + w > maxWidth) lines.Break();
                Piece one;
                one.parts.push_back(std::move(ch));
                lines.AddPiece(one, w);
            }
        }
    }
    return lines.Take();
}

}  // namespace engine::sdl
