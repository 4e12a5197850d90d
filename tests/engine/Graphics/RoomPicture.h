#pragma once
// The reference picture of a room for the pixel tests: the room's pixels
// composed from the source images, then compared with a frame read back
// from a view that scales the room by a whole number.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Graphics_API/Image_Decode.h"
#include "Platform/MemoryManager.h"

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // 0xAARRGGBB
    uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

inline Picture LoadPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Picture p;
    uint32_t* px = Image_Decode(bytes.data(), bytes.size(), &p.w, &p.h);
    EXPECT_NE(px, nullptr) << path;
    if (px) p.px.assign(px, px + p.w * p.h);
    MemFree(px);
    return p;
}

struct RoomPicture : Picture {
    RoomPicture(int width, int height, uint32_t colour) {
        w = width;
        h = height;
        px.assign(static_cast<size_t>(w) * h, colour);
    }
    void Set(int x, int y, uint32_t c) {
        if (x >= 0 && x < w && y >= 0 && y < h) px[static_cast<size_t>(y) * w + x] = c;
    }
    // Fills x0 <= x < x1, y0 <= y < y1.
    void Fill(int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Set(x, y, c);
    }
    // Pastes the opaque pixels of a rectangle of a picture (the images hold
    // only fully opaque and fully clear pixels).
    void Paste(const Picture& p, int x0, int y0, int left = 0, int top = 0, int pw = -1, int ph = -1) {
        if (pw < 0) pw = p.w, ph = p.h;
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) {
                const uint32_t c = p.At(left + x, top + y);
                if (c >> 24 == 0xFF) Set(x0 + x, y0 + y, c);
            }
    }
    // Compares the colours of a screen showing this room `scale` times
    // over; reports the first few pixels that differ and returns their count.
    int Differences(const std::vector<uint32_t>& screen, int scale) const {
        const int sw = w * scale, sh = h * scale;
        EXPECT_EQ(screen.size(), static_cast<size_t>(sw) * sh);
        if (screen.size() != static_cast<size_t>(sw) * sh) return -1;
        int wrong = 0;
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                const uint32_t got = screen[static_cast<size_t>(y) * sw + x] & 0xFFFFFF;
                const uint32_t want = At(x / scale, y / scale) & 0xFFFFFF;
                if (got != want && ++wrong <= 10)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": got " << std::hex << got << " want " << want;
            }
        return wrong;
    }
};
