// SPDX-License-Identifier: GPL-3.0-or-later
// The presented screen as colours, as a hash and as a PNG.
// The web build has no libpng and takes no screenshots.
#ifndef __EMSCRIPTEN__
#include <png.h>
#endif
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files.hpp"
#include "platform/internal.hpp"

namespace plat {

// Turns the emulated screen into RGB values, a hash or a PNG file, and prepares the folder for
// screenshots. The screen's pixel values are resolved through shown_colour, and where RGB is
// wanted the result indexes the palette here. Both PNG writers hand their header and rows to one
// template, which owns the file and the libpng structures and removes the file on failure.
const uint32_t kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Converts the whole plane, without the cursor that FrameTracker::update draws in.
void screen_to_rgb(const Screen& s, std::vector<uint32_t>& out) {
    out.resize(s.px.size());
    uint32_t lut[16];
    for (int v = 0; v < 16; ++v) lut[v] = kPalette[shown_colour(s, static_cast<uint8_t>(v))];
    for (size_t i = 0; i < s.px.size(); ++i) out[i] = lut[s.px[i] & 15];
}

uint64_t screen_hash(const Screen& s) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    };
    // The size goes in first, so equal pixels in another shape feed different bytes. Shifting
    // takes the low byte first whatever the machine's byte order: 640 gives 0x80, 0x02, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<uint8_t>(s.w >> shift));
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<uint8_t>(s.h >> shift));
    uint8_t lut[16];
    for (int v = 0; v < 16; ++v)
        lut[v] = static_cast<uint8_t>(shown_colour(s, static_cast<uint8_t>(v)));
    // Colours as shown are hashed, not raw values: two values shown alike count as the same.
    for (uint8_t v : s.px) mix(lut[v & 15]);
    return h;
}

#ifndef __EMSCRIPTEN__
namespace {

// A w by h PNG of 8-bit samples in `color_type` written to `path`: `header(png, info)` adds to
// the image header, `row(y)` gives each row. False, and no file left, when it cannot be.
template <typename Header, typename Row>
bool write_png(const std::string& path, int w, int h, int color_type, Header header, Row row) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no error handler given, libpng reports an error by jumping back to this setjmp, so a
    // failure in any later libpng call, those in header included, ends in this block.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(f);
        std::remove(path.c_str());  // no half-written picture
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, color_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    header(png, info);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, row(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio still buffers, so a full disk may show only here.
    if (std::fclose(f) != 0) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool screen_write_png(const Screen& s, const std::string& path) {
    if (s.w <= 0 || s.h <= 0) return false;
    // An indexed image whose 16 palette entries are the colours as presented now.
    return write_png(
        path, s.w, s.h, PNG_COLOR_TYPE_PALETTE,
        [&s](png_structp png, png_infop info) {
            png_color pal[16];
            for (int v = 0; v < 16; ++v) {
                uint32_t c = kPalette[shown_colour(s, static_cast<uint8_t>(v))];
                pal[v].red = static_cast<png_byte>(c >> 16);
                pal[v].green = static_cast<png_byte>(c >> 8);
                pal[v].blue = static_cast<png_byte>(c);
            }
            // libpng takes its own copy of the palette, so the local array may go when the lambda
            // returns.
            png_set_PLTE(png, info, pal, 16);
        },
        [&s](int y) { return const_cast<png_bytep>(&s.px[static_cast<size_t>(y) * s.w]); });
}

bool rgb_write_png(const std::vector<uint32_t>& rgb, int w, int h, const std::string& path) {
    // The size must match exactly, since the row lambda indexes rgb by w and h alone. Widening w
    // first keeps the product out of int.
    if (w <= 0 || h <= 0 || rgb.size() != static_cast<size_t>(w) * h) return false;
    // One row is reused for the whole picture. It lives outside write_png, so a jump out of libpng
    // does not skip its destructor.
    std::vector<png_byte> row(static_cast<size_t>(w) * 3);
    return write_png(
        path, w, h, PNG_COLOR_TYPE_RGB, [](png_structp, png_infop) {},
        [&](int y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t c = rgb[static_cast<size_t>(y) * w + x];
                // Shifts fix the order red, green, blue in memory: 0xAA5500 is stored as AA, 55,
                // 00.
                row[3 * x] = static_cast<png_byte>(c >> 16);
                row[3 * x + 1] = static_cast<png_byte>(c >> 8);
                row[3 * x + 2] = static_cast<png_byte>(c);
            }
            return row.data();
        });
}

#endif

// Returns the reason for failure, or an empty string when the folder is there. The path is looked
// at again after make_dirs, so anything other than a folder is reported; stat follows links, so a
// link to a folder passes.
std::string make_shot_folder(const std::string& path) {
    if (std::string why; !make_dirs(path, 0777, why)) return why;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return "it is not a folder";
    return "";
}

}  // namespace plat
