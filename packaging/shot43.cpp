// SPDX-License-Identifier: GPL-3.0-or-later
// A screenshot as the window shows it: the emulated screen (640x350 on EGA, in the headless
// mode's PNG) scaled to the 4:3 shape of its monitor with the program's own sharp scaler, so
// that a software centre shows what a child sees rather than a squashed picture.
//
//   letravox_shot43 IN.png OUT.png WIDTH HEIGHT
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/present.hpp"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: letravox_shot43 IN.png OUT.png WIDTH HEIGHT\n");
        return 2;
    }
    const int out_w = std::atoi(argv[3]), out_h = std::atoi(argv[4]);
    png_image in{};
    in.version = PNG_IMAGE_VERSION;
    if (out_w <= 0 || out_h <= 0 || !png_image_begin_read_from_file(&in, argv[1])) {
        std::fprintf(stderr, "letravox_shot43: cannot read %s\n", argv[1]);
        return 1;
    }
    in.format = PNG_FORMAT_RGB;
    const int w = static_cast<int>(in.width), h = static_cast<int>(in.height);
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(in));
    if (!png_image_finish_read(&in, nullptr, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "letravox_shot43: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<uint32_t> rgb(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] =
            uint32_t{pixels[3 * i]} << 16 | uint32_t{pixels[3 * i + 1]} << 8 | pixels[3 * i + 2];
    std::vector<uint32_t> out(static_cast<size_t>(out_w) * out_h);
    plat::SharpScaler scaler;
    scaler.scale(rgb, w, h, plat::Rect{0, 0, w, h}, out.data(), out_w, out_w, out_h, false);
    std::vector<png_byte> bytes;
    bytes.reserve(out.size() * 3);
    for (uint32_t p : out) {
        bytes.push_back(static_cast<png_byte>(p >> 16));
        bytes.push_back(static_cast<png_byte>(p >> 8));
        bytes.push_back(static_cast<png_byte>(p));
    }
    png_image o{};
    o.version = PNG_IMAGE_VERSION;
    o.width = static_cast<png_uint_32>(out_w);
    o.height = static_cast<png_uint_32>(out_h);
    o.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&o, argv[2], 0, bytes.data(), 0, nullptr)) {
        std::fprintf(stderr, "letravox_shot43: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
