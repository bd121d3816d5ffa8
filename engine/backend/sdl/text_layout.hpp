#pragma once
// A UI text broken into lines of styled runs: rich-text tags read (<color=..>,
// <b>, <i>, <size=..>; a tag it does not know stays as letters), words
// wrapped at a width, each CJK character a place to break. The caller
// measures; nothing here knows a font.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.hpp"

namespace engine::sdl {

struct TextStyle {
    Color color;
    int size = 0;  // pixels
    bool bold = false;
    bool italic = false;
    friend bool operator==(const TextStyle& a, const TextStyle& b) {
        return a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
               a.size == b.size && a.bold == b.bold && a.italic == b.italic;
    }
};

struct TextRun {
    std::string text;  // UTF-8
    TextStyle style;
    float width = 0.0f;
};

struct TextLine {
    std::vector<TextRun> runs;
    float width = 0.0f;
    int height = 0;  // the tallest run's size
};

// Width in pixels of `text` drawn in `style`.
using MeasureText = std::function<float(std::string_view text, const TextStyle& style)>;

// `maxWidth` <= 0 or `wrap` false: lines break only at '\n'. A <size=N> tag
// is N times `sizeScale` pixels (the text's own scale on the target).
std::vector<TextLine> LayoutText(std::string_view text, bool richText, const TextStyle& base, bool wrap, float maxWidth,
                                 float sizeScale, const MeasureText& measure);

}  // namespace engine::sdl
