// SPDX-License-Identifier: GPL-3.0-or-later
#include <png.h>

#include <cstdio>

#include "support/headless_run.hpp"

namespace testsupport {

// Decodes a PNG through libpng into one 0xRRGGBB value a pixel, asking libpng to turn whatever
// format the file has into three 8-bit channels first.
Image load_png(const std::string& path) {
    Image img;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return img;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports a decoding error by jumping back to this setjmp, which then returns non-zero.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        std::fclose(f);
        return Image{};
    }
    png_init_io(png, f);
    png_read_info(png, info);
    // These conversions must be requested before png_read_update_info; the row size of w * 3 bytes
    // below depends on them.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    int w = static_cast<int>(png_get_image_width(png, info));
    int h = static_cast<int>(png_get_image_height(png, info));
    std::vector<png_byte> rows(static_cast<size_t>(w) * h * 3);
    std::vector<png_bytep> ptrs(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        ptrs[static_cast<size_t>(y)] = &rows[static_cast<size_t>(y) * w * 3];
    png_read_image(png, ptrs.data());
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    img.w = w;
    img.h = h;
    img.rgb.resize(static_cast<size_t>(w) * h);
    // Packs red, green and blue: the bytes AA 55 00 become 0xAA5500.
    for (size_t i = 0; i < img.rgb.size(); ++i)
        img.rgb[i] =
            (uint32_t(rows[i * 3]) << 16) | (uint32_t(rows[i * 3 + 1]) << 8) | rows[i * 3 + 2];
    return img;
}

}  // namespace testsupport
