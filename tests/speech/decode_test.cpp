// SPDX-License-Identifier: GPL-3.0-or-later
// Unpacking stored bytes by the three packing methods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speech/slb_internal.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

// The stored bytes are followed by bytes that a decoder reading past them would take for a
// count and a value.
Bytes decode(const Bytes& in, uint8_t method) {
    Bytes padded = in;
    padded.insert(padded.end(), {0x05, 0x05, 0x05});
    size_t n = slb_decode(padded.data(), in.size(), method, nullptr, 0);
    Bytes out(n);
    EXPECT_EQ(slb_decode(padded.data(), in.size(), method, out.data(), out.size()), n);
    return out;
}

TEST(Decode, MethodsGiveTheirRecordings) {
    struct Case {
        const char* what;
        uint8_t method;
        Bytes in, out;
    };
    const Case cases[] = {
        {"stored", 0, {0x80, 0xFE, 0x00, 0x01}, {0x80, 0xFE, 0x00, 0x01}},
        {"high-bit run", 1, {0x41, 0x85, 0x03}, {0x41, 0x05, 0x05, 0x05}},
        {"high-bit run of count 0", 1, {0x41, 0xC2, 0x00, 0x7F}, {0x41, 0x7F}},
        {"high-bit run of 0x80", 1, {0x80, 0x02}, {0x00, 0x00}},
        {"one-byte escape",
         2,
         {0xFE, 0x00, 0x11, 0xFE, 0x04, 0x22},
         {0x11, 0x22, 0x22, 0x22, 0x22}},
        {"two-byte escape",
         2,
         {0xFE, 0x01, 0xFE, 0x33, 0xFE, 0x01, 0x02, 0x44},
         {0xFE, 0x33, 0x44, 0x44}},
        {"escape run of count 0", 2, {0xFE, 0x00, 0x11, 0xFE, 0x00, 0x22, 0x33}, {0x11, 0x33}},
        {"escape run of the escape byte", 2, {0xFE, 0x00, 0xFE, 0x02, 0xFE}, {0xFE, 0xFE}},
        {"method 3 is escape runs too", 3, {0xFE, 0x00, 0xFE, 0x03, 0x09}, {0x09, 0x09, 0x09}},
        {"method 255 is escape runs too", 255, {0x07, 0x00, 0x07, 0x01, 0x09, 0x08}, {0x09, 0x08}},
        // Runs cut off by the end of the stored bytes write nothing and end the decoding.
        {"high-bit run without its count", 1, {0x41, 0x85}, {0x41}},
        {"escape without count and value", 2, {0xFE, 0x00, 0x11, 0xFE}, {0x11}},
        {"escape without its value", 2, {0xFE, 0x00, 0x11, 0xFE, 0x04}, {0x11}},
        {"two-byte escape without its value", 2, {0xFE, 0x01, 0x11, 0xFE, 0x01, 0x04}, {0x11}},
        {"first escape byte last is plain", 2, {0xFE, 0x01, 0x11, 0xFE}, {0x11, 0xFE}},
        {"empty, stored", 0, {}, {}},
        {"empty, high-bit runs", 1, {}, {}},
        {"empty, escape runs", 2, {}, {}},
        {"escape alone", 2, {0xFE}, {}},
        {"escape definition alone", 2, {0xFE, 0x01}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.in, c.method), c.out) << c.what;
}

// The decoder reports the whole length but writes no further than the room it is given.
TEST(Decode, NeverWritesPastTheRoomGiven) {
    const struct {
        uint8_t method;
        Bytes in;
        size_t length;
    } cases[] = {
        {0, Bytes(10, 0x55), 10},
        {1, {0xFF, 0xFF, 0xFF, 0xFF}, 510},
        {2, {0xFE, 0x00, 0xFE, 0xFF, 0x01, 0xFE, 0xFF, 0x02}, 510},
    };
    for (const auto& c : cases) {
        for (size_t room : {size_t{0}, size_t{1}, size_t{7}, c.length - 1}) {
            Bytes out(room + 600, 0xEE);  // more than the longest run
            EXPECT_EQ(slb_decode(c.in.data(), c.in.size(), c.method, out.data(), room), c.length);
            for (size_t i = room; i < out.size(); ++i) {
                ASSERT_EQ(out[i], 0xEE) << "method " << int(c.method) << " room " << room;
            }
            Bytes full = [&] {
                Bytes f(c.length);
                slb_decode(c.in.data(), c.in.size(), c.method, f.data(), f.size());
                return f;
            }();
            EXPECT_TRUE(
                std::equal(out.begin(), out.begin() + static_cast<long>(room), full.begin()));
        }
    }
}

}  // namespace
