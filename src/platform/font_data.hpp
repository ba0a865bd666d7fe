// SPDX-License-Identifier: GPL-3.0-or-later
// Glyph data of the two fonts, generated at build time from the Debian font packages
// (see tools/fontgen).
#pragma once

#include <cstdint>

namespace fontdata {

// The 8x8 bitmap font: one byte a row, most significant bit leftmost, for all 256 codes.
extern const uint8_t bitmap8x8[256][8];
// The same font's Latin letters from U+00C0 to U+017F that the console font has, by Unicode in
// ascending order: the glyphs of the letters a language adds beyond the PC's set.
struct LatinGlyph {
    uint16_t unicode;
    uint8_t rows[8];
};
extern const LatinGlyph latin_glyphs[];
extern const int LATIN_GLYPH_COUNT;

// The stroked font in Hershey units: x grows to the right, y downwards, the baseline at y = 9
// and the top of the capitals at y = -12. Codes 32 to 127; other codes have no glyph.
struct StrokeGlyph {
    int8_t left, right;  // extent: the advance is right - left
    uint16_t first;      // index of the first point in stroke_points
    uint16_t count;      // number of points, pen-ups included
};
inline constexpr int8_t PEN_UP = -128;  // a point with x == PEN_UP lifts the pen
inline constexpr int STROKE_FIRST = 32;
inline constexpr int STROKE_COUNT = 96;
extern const StrokeGlyph stroke_glyphs[STROKE_COUNT];
extern const int8_t stroke_points[][2];

}  // namespace fontdata
