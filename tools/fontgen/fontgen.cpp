// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time generator of the program's font data.
//
//   fontgen CONSOLE.psf.gz HERSHEY.jhf OUT.cpp
//
// The bitmap font takes, for each code of the PC character set, the glyph that the console
// font's Unicode table gives for that code's character; and, keyed by Unicode, the console
// font's glyphs of the Latin letters from U+00C0 to U+017F, for the letters a language adds
// beyond the PC's set. The stroked font takes the Hershey glyphs in file order, which for the
// Roman fonts is ASCII order from the space.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.hpp"

namespace {

[[noreturn]] void fail(const std::string& msg) {
    std::fprintf(stderr, "fontgen: %s\n", msg.c_str());
    std::exit(1);
}

std::vector<unsigned char> read_gz(const char* path) {
    gzFile f = gzopen(path, "rb");
    if (!f) fail(std::string("cannot open ") + path);
    std::vector<unsigned char> data;
    unsigned char buf[4096];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
    gzclose(f);
    if (n < 0) fail(std::string("cannot read ") + path);
    return data;
}

// Characters whose exact form the console font may lack, and a close stand-in.
const std::map<uint32_t, std::vector<uint32_t>> kFallbacks = {
    {0x00B5, {0x03BC}}, {0x00DF, {0x03B2}},         {0x03B5, {0x2208}}, {0x03C6, {0x03D5, 0x2205}},
    {0x03B4, {0x00F0}}, {0x2219, {0x00B7, 0x2022}}, {0x00B7, {0x2219}}, {0x20A7, {0x0050}},
    {0x2310, {0x00AC}}, {0x03A3, {0x2211}},         {0x03C0, {0x220F}},
};

// Glyphs that the VGA console fonts lack (they draw the triangles as arrows), drawn here.
const std::map<int, std::vector<unsigned char>> kOwnGlyphs = {
    {16, {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}},   // right-pointing triangle
    {17, {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}},   // left-pointing triangle
    {30, {0x18, 0x18, 0x3C, 0x3C, 0x7E, 0x7E, 0xFF, 0x00}},   // up-pointing triangle
    {31, {0xFF, 0x7E, 0x7E, 0x3C, 0x3C, 0x18, 0x18, 0x00}},   // down-pointing triangle
    {236, {0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00}},  // infinity
    {239, {0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00}},  // intersection
    {240, {0x00, 0xFE, 0x00, 0xFE, 0x00, 0xFE, 0x00, 0x00}},  // identical to
};

// The Greek letters, which the VGA console fonts draw as other characters (alpha as sharp s,
// gamma as a box piece, pi as "identical to" ...): drawn here, and taken whatever the font has.
const std::map<int, std::vector<unsigned char>> kGreekGlyphs = {
    {224, {0x00, 0x00, 0x76, 0xDC, 0xC8, 0xDC, 0x76, 0x00}},  // alpha
    {226, {0xFE, 0xC6, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0x00}},  // Gamma
    {227, {0x00, 0xFE, 0x6C, 0x6C, 0x6C, 0x6C, 0x6C, 0x00}},  // pi
    {228, {0xFE, 0xC6, 0x60, 0x30, 0x60, 0xC6, 0xFE, 0x00}},  // Sigma
    {229, {0x00, 0x00, 0x7E, 0xD8, 0xD8, 0xD8, 0x70, 0x00}},  // sigma
    {230, {0x00, 0x00, 0x66, 0x66, 0x66, 0x66, 0x7C, 0xC0}},  // micro
    {231, {0x00, 0x76, 0xDC, 0x18, 0x18, 0x18, 0x18, 0x00}},  // tau
    {232, {0xFE, 0x38, 0x6C, 0xC6, 0x6C, 0x38, 0xFE, 0x00}},  // Phi
    {233, {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0x6C, 0x38, 0x00}},  // Theta
    {234, {0x38, 0x6C, 0xC6, 0xC6, 0x6C, 0x6C, 0xEE, 0x00}},  // Omega
    {235, {0x3C, 0x60, 0x38, 0x6C, 0xC6, 0xC6, 0x7C, 0x00}},  // delta
    {237, {0x00, 0x03, 0x7E, 0xDB, 0xDB, 0x7E, 0xC0, 0x00}},  // phi
    {238, {0x38, 0x60, 0xC0, 0xF8, 0xC0, 0x60, 0x38, 0x00}},  // epsilon
};

// Capitals that the console font draws as another letter: Ó no taller than ó, Ż with its dot
// run into the bar, Ń as an L with a hook. Drawn here as tall as the font's other capitals with
// a mark (Ź, É).
const std::map<uint32_t, std::vector<unsigned char>> kOwnLetters = {
    {0x00D3, {0x06, 0x38, 0x6C, 0xC6, 0xC6, 0x6C, 0x38, 0x00}},  // O acute: a capital O's height
    {0x0143, {0x0C, 0x18, 0xC6, 0xE6, 0xD6, 0xCE, 0xC6, 0x00}},  // N acute
    {0x017B, {0x18, 0x00, 0xFE, 0x0C, 0x30, 0x60, 0xFE, 0x00}},  // Z dot above, apart from it
};

// The letters beyond the PC's set that the languages' alphabets and words hold: a console font
// without any of them cannot draw a language, so it is refused.
constexpr char32_t kNeededLetters[] = U"ØøĄąĆćĘęŁłŃńŚśŹźŻżĞğİıŞşÁÍÓÚÕÃõãÀÂÈÊËÎÏÔÛÙÌÒŒœŸŠšŽž";
constexpr uint32_t kLatinFirst = 0x00C0, kLatinLast = 0x017F;

void make_bitmap(const char* path, std::ostream& out) {
    std::vector<unsigned char> d = read_gz(path);
    if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) fail("not a PSF1 font");
    int mode = d[2], height = d[3];
    if (height != 8) fail("the console font must be 8 pixels high");
    size_t glyphs = (mode & 1) ? 512 : 256;
    size_t table = 4 + glyphs * 8;
    if (!(mode & 2) || d.size() < table) fail("the console font has no Unicode table");
    std::map<uint32_t, size_t> glyph_of;
    size_t pos = table;
    for (size_t g = 0; g < glyphs && pos + 1 < d.size(); ++g) {
        bool sequence = false;
        while (pos + 1 < d.size()) {
            uint32_t u = d[pos] | (d[pos + 1] << 8);
            pos += 2;
            if (u == 0xFFFF) break;
            if (u == 0xFFFE) sequence = true;
            if (!sequence && !glyph_of.count(u)) glyph_of[u] = g;
        }
    }
    out << "const uint8_t bitmap8x8[256][8] = {\n";
    int missing = 0;
    for (int c = 0; c < 256; ++c) {
        uint32_t u = cp437::unicode[c];
        const unsigned char* rows = nullptr;
        if (kGreekGlyphs.count(c)) {
            rows = kGreekGlyphs.at(c).data();
        } else if (kOwnGlyphs.count(c) && !glyph_of.count(u)) {
            rows = kOwnGlyphs.at(c).data();
        } else if (c != 0 && c != 0xFF) {
            auto it = glyph_of.find(u);
            if (it == glyph_of.end() && kFallbacks.count(u)) {
                for (uint32_t alt : kFallbacks.at(u))
                    if ((it = glyph_of.find(alt)) != glyph_of.end()) break;
            }
            if (it != glyph_of.end())
                rows = &d[4 + it->second * 8];
            else
                ++missing, std::fprintf(stderr, "fontgen: no glyph for code %d (U+%04X)\n", c, u);
        }
        out << "    {";
        for (int r = 0; r < 8; ++r) out << (r ? ", " : "") << int(rows ? rows[r] : 0);
        out << "},  // " << c << "\n";
    }
    out << "};\n\n";
    if (missing > 8) fail("too many glyphs missing from the console font");

    // The Latin letters, in Unicode order so that a lookup can halve its way to one. The
    // multiplication and division signs sit among them and are left out.
    out << "const LatinGlyph latin_glyphs[] = {\n";
    int count = 0;
    for (uint32_t u = kLatinFirst; u <= kLatinLast; ++u) {
        if (u == 0x00D7 || u == 0x00F7) continue;
        const unsigned char* rows = nullptr;
        if (kOwnLetters.count(u)) {
            rows = kOwnLetters.at(u).data();
        } else if (auto it = glyph_of.find(u); it != glyph_of.end()) {
            rows = &d[4 + it->second * 8];
        } else {
            continue;
        }
        out << "    {0x" << std::hex << u << std::dec << ", {";
        for (int r = 0; r < 8; ++r) out << (r ? ", " : "") << int(rows[r]);
        out << "}},\n";
        ++count;
    }
    out << "};\nconst int LATIN_GLYPH_COUNT = " << count << ";\n\n";
    std::string lacking;
    for (char32_t u : kNeededLetters)
        if (u && !glyph_of.count(u) && !kOwnLetters.count(u)) {
            char hex[16];
            std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(u));
            lacking += hex;
        }
    if (!lacking.empty()) fail("the console font lacks letters the languages need:" + lacking);
}

void make_strokes(const char* path, std::ostream& out) {
    std::ifstream in(path);
    if (!in) fail(std::string("cannot open ") + path);
    std::string all, line;
    // Entries may be wrapped over several lines; their vertex count says where they end.
    std::vector<std::string> entries;
    std::string pending;
    size_t need = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (pending.empty()) {
            if (line.size() < 8) continue;
            need = 8 + 2 * std::stoul(line.substr(5, 3));
        }
        pending += line;
        if (pending.size() >= need) {
            entries.push_back(pending.substr(0, need));
            pending.clear();
        }
    }
    if (entries.size() < 95) fail("the stroked font has fewer than 95 glyphs");
    std::ostringstream pts;
    out << "const StrokeGlyph stroke_glyphs[STROKE_COUNT] = {\n";
    size_t index = 0;
    for (size_t g = 0; g < 96; ++g) {
        if (g >= entries.size()) {
            out << "    {0, 0, " << index << ", 0},\n";
            continue;
        }
        const std::string& e = entries[g];
        int left = e[8] - 'R', right = e[9] - 'R';
        size_t first = index, count = 0;
        for (size_t i = 10; i + 1 < e.size(); i += 2) {
            if (e[i] == ' ' && e[i + 1] == 'R') {
                pts << "{PEN_UP, 0}, ";
            } else {
                pts << "{" << (e[i] - 'R') << ", " << (e[i + 1] - 'R') << "}, ";
            }
            ++count;
        }
        index += count;
        pts << "\n";
        out << "    {" << left << ", " << right << ", " << first << ", " << count << "},  // "
            << (g + 32) << "\n";
    }
    out << "};\n\nconst int8_t stroke_points[][2] = {\n" << pts.str() << "{PEN_UP, 0}};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) fail("usage: fontgen CONSOLE.psf.gz HERSHEY.jhf OUT.cpp");
    std::ostringstream out;
    out << "// Generated by tools/fontgen from " << argv[1] << " and " << argv[2]
        << ". Do not edit.\n#include \"platform/font_data.hpp\"\n\nnamespace fontdata {\n\n";
    make_bitmap(argv[1], out);
    make_strokes(argv[2], out);
    out << "\n}  // namespace fontdata\n";
    std::ofstream f(argv[3]);
    f << out.str();
    if (!f) fail(std::string("cannot write ") + argv[3]);
    return 0;
}
