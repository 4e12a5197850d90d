/*
 * Encodes 32-bit images into DXT5 blocks, decodes such blocks again, and resamples an image
 * bilinearly to another size. Encoder and decoder walk the image in 4 x 4 blocks of 16 bytes, 8
 * for alpha and then 8 for colour. Both build their palettes with ColourPalette and AlphaPalette,
 * so the encoder chooses its indices against the very values the decoder will produce. No state is
 * kept between calls. Callers provide the output buffers of the codec, while the resampler
 * allocates its own result.
 */
#include "Graphics_API/TextureCompress.h"

#include <cmath>

#include "Platform/LittleEndian.h"
#include "Platform/MemoryManager.h"

namespace {

struct Rgb {
    int r, g, b;
};

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 255); }
Rgb ColourOf(uint32_t pixel) { return {Channel(pixel, 16), Channel(pixel, 8), Channel(pixel, 0)}; }

// 5:6:5 and back, as the hardware widens it.
uint16_t To565(const Rgb& c) {
    // Rounds to the nearest step: 128 in 5 bits gives (128 * 31 + 127) / 255 = 16, which From565
    // widens to 128 | 4 = 132.
    auto q = [](int v, int bits) { return (v * ((1 << bits) - 1) + 127) / 255; };
    return static_cast<uint16_t>(q(c.r, 5) << 11 | q(c.g, 6) << 5 | q(c.b, 5));
}
Rgb From565(uint16_t v) {
    const int r = v >> 11 & 31, g = v >> 5 & 63, b = v & 31;
    // The top bits are repeated in the empty low bits so that the range still reaches both ends:
    // 31 becomes 248 | 7 = 255, and 0 stays 0.
    return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

// Squared distance, enough for comparing and free of a square root.
int Distance(const Rgb& a, const Rgb& b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The four colours of a block's palette (four-colour mode, which DXT5
// always uses).
void ColourPalette(uint16_t c0, uint16_t c1, Rgb out[4]) {
    out[0] = From565(c0);
    out[1] = From565(c1);
    out[2] = {(2 * out[0].r + out[1].r) / 3, (2 * out[0].g + out[1].g) / 3, (2 * out[0].b + out[1].b) / 3};
    out[3] = {(out[0].r + 2 * out[1].r) / 3, (out[0].g + 2 * out[1].g) / 3, (out[0].b + 2 * out[1].b) / 3};
}

// The eight alphas of a block whose first end is the larger.
void AlphaPalette(int a0, int a1, int out[8]) {
    out[0] = a0;
    out[1] = a1;
    if (a0 > a1) {
        // Six even steps between the ends: 70 and 0 give 60, 50, 40, 30, 20 and 10.
        for (int i = 1; i <= 6; ++i) out[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        // Equal ends come here too. Ends 0 and 50 give 10, 20, 30 and 40, then the fixed 0 and
        // 255. EncodeAlpha takes no index from this mode, but the decoder must handle blocks
        // stored this way.
        for (int i = 1; i <= 4; ++i) out[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        out[6] = 0;
        out[7] = 255;
    }
}

void EncodeAlpha(const uint32_t block[16], uint8_t out[8]) {
    int low = 255, high = 0;
    for (int i = 0; i < 16; ++i) {
        const int a = Channel(block[i], 24);
        low = a < low ? a : low;
        high = a > high ? a : high;
    }
    // The larger end goes first, which selects the mode with six steps between the ends.
    out[0] = static_cast<uint8_t>(high);
    out[1] = static_cast<uint8_t>(low);
    int palette[8];
    AlphaPalette(high, low, palette);
    uint64_t bits = 0;
    // A block of one alpha skips the search: its indices stay 0 and name the first end, which is
    // exact.
    for (int i = 0; i < 16 && high != low; ++i) {
        const int a = Channel(block[i], 24);
        int best = 0;
        for (int k = 1; k < 8; ++k)
            if (std::abs(palette[k] - a) < std::abs(palette[best] - a)) best = k;
        // Pixel i has its index at bit 3 * i. Sixteen of them take 48 bits, hence the 64-bit word,
        // stored below lowest byte first.
        bits |= static_cast<uint64_t>(best) << (3 * i);
    }
    for (int i = 0; i < 6; ++i) out[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

// The ends: the block's colours projected on their main axis (found by a
// few power steps over their spread), its two extremes.
void ColourEnds(const uint32_t block[16], Rgb* high, Rgb* low) {
    double mean[3] = {};
    for (int i = 0; i < 16; ++i) {
        const Rgb c = ColourOf(block[i]);
        mean[0] += c.r / 16.0;
        mean[1] += c.g / 16.0;
        mean[2] += c.b / 16.0;
    }
    double spread[3][3] = {};
    for (int i = 0; i < 16; ++i) {
        const Rgb c = ColourOf(block[i]);
        const double d[3] = {c.r - mean[0], c.g - mean[1], c.b - mean[2]};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) spread[a][b] += d[a] * d[b];
    }
    // Started from the spread's row of the widest channel: a start across
    // the main axis would never turn towards it.
    int widest = 0;
    for (int a = 1; a < 3; ++a)
        if (spread[a][a] > spread[widest][widest]) widest = a;
    double axis[3] = {spread[widest][0], spread[widest][1], spread[widest][2]};
    if (spread[widest][widest] <= 0) axis[0] = axis[1] = axis[2] = 1;  // one colour
    for (int step = 0; step < 8; ++step) {
        double next[3];
        for (int a = 0; a < 3; ++a) next[a] = spread[a][0] * axis[0] + spread[a][1] * axis[1] + spread[a][2] * axis[2];
        const double length = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
        // The product vanishes when the block has one colour. Stopping here avoids a division by
        // zero and keeps the last axis.
        if (length < 1e-9) break;
        for (int a = 0; a < 3; ++a) axis[a] = next[a] / length;
    }
    double lowest = 1e30, highest = -1e30;
    for (int i = 0; i < 16; ++i) {
        const Rgb c = ColourOf(block[i]);
        const double t = (c.r - mean[0]) * axis[0] + (c.g - mean[1]) * axis[1] + (c.b - mean[2]) * axis[2];
        // The start values lie beyond any projection, so the first pixel sets both ends. A block
        // of one colour thus returns that colour twice.
        if (t < lowest) {
            lowest = t;
            *low = c;
        }
        if (t > highest) {
            highest = t;
            *high = c;
        }
    }
}

void EncodeColour(const uint32_t block[16], uint8_t out[8]) {
    Rgb high{}, low{};
    ColourEnds(block, &high, &low);
    uint16_t c0 = To565(high), c1 = To565(low);
    // Rounding and the axis direction can leave the packed ends in either order. They are swapped
    // before the palette is built, because the indices refer to the stored order.
    if (c0 < c1) {
        const uint16_t swap = c0;
        c0 = c1;
        c1 = swap;
    }
    Rgb palette[4];
    ColourPalette(c0, c1, palette);
    uint32_t bits = 0;
    // When both ends pack to the same value the indices stay 0. Otherwise 0 and 1 name the ends, 2
    // the mix nearer c0 and 3 the mix nearer c1.
    for (int i = 0; i < 16 && c0 != c1; ++i) {
        const Rgb c = ColourOf(block[i]);
        int best = 0;
        for (int k = 1; k < 4; ++k)
            if (Distance(palette[k], c) < Distance(palette[best], c)) best = k;
        bits |= static_cast<uint32_t>(best) << (2 * i);
    }
    LittleEndian_Write16(out, c0);
    LittleEndian_Write16(out + 2, c1);
    LittleEndian_Write32(out + 4, bits);
}

// Rounds up to whole blocks: a side of 5 takes (5 + 3) / 4 = 2.
int Blocks(int side) { return (side + 3) / 4; }

}  // namespace

size_t Dxt5_Size(int width, int height) {
    return width < 1 || height < 1 ? 0 : static_cast<size_t>(Blocks(width)) * Blocks(height) * 16;
}

void Dxt5_Encode(const uint32_t* pixels, int width, int height, uint8_t* out) {
    for (int by = 0; by < Blocks(height); ++by) {
        for (int bx = 0; bx < Blocks(width); ++bx) {
            uint32_t block[16];
            for (int i = 0; i < 16; ++i) {
                // The low two bits of i are the column and the next two the row, so i = 6 is
                // column 2 of row 1. The decoder uses the same order.
                const int x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
                block[i] = pixels[static_cast<size_t>(y < height ? y : height - 1) * width + (x < width ? x : width - 1)];
            }
            EncodeAlpha(block, out);
            EncodeColour(block, out + 8);
            out += 16;
        }
    }
}

void Dxt5_Decode(const uint8_t* blocks, int width, int height, uint32_t* pixels) {
    for (int by = 0; by < Blocks(height); ++by) {
        for (int bx = 0; bx < Blocks(width); ++bx, blocks += 16) {
            int alphas[8];
            AlphaPalette(blocks[0], blocks[1], alphas);
            uint64_t alphaBits = 0;
            for (int i = 0; i < 6; ++i) alphaBits |= static_cast<uint64_t>(blocks[2 + i]) << (8 * i);
            Rgb colours[4];
            ColourPalette(LittleEndian_Read16(blocks + 8), LittleEndian_Read16(blocks + 10), colours);
            const uint32_t colourBits = LittleEndian_Read32(blocks + 12);
            for (int i = 0; i < 16; ++i) {
                const int x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
                // An edge block still holds 16 pixels; those past the image have no place in the
                // output.
                if (x >= width || y >= height) continue;
                const Rgb& c = colours[colourBits >> (2 * i) & 3];
                const int a = alphas[alphaBits >> (3 * i) & 7];
                pixels[static_cast<size_t>(y) * width + x] = static_cast<uint32_t>(a) << 24 |
                                                             static_cast<uint32_t>(c.r) << 16 |
                                                             static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.b);
            }
        }
    }
}

uint32_t* Pixels_ResizeLinear(const uint32_t* src, int srcWidth, int srcHeight, int width, int height) {
    auto* out = static_cast<uint32_t*>(MemAllocNoZero(static_cast<size_t>(width) * height * 4));
    for (int y = 0; y < height; ++y) {
        // Output centres are mapped to source centres. Doubling 4 rows to 8 puts row 0 at -0.25,
        // clamped to row 0 without blending, and row 7 at 3.25, where y1 is held at row 3.
        const double sy = (y + 0.5) * srcHeight / height - 0.5;
        const int y0 = sy <= 0 ? 0 : static_cast<int>(sy);
        const int y1 = y0 + 1 < srcHeight ? y0 + 1 : srcHeight - 1;
        const double fy = sy <= 0 ? 0 : sy - y0;
        for (int x = 0; x < width; ++x) {
            const double sx = (x + 0.5) * srcWidth / width - 0.5;
            const int x0 = sx <= 0 ? 0 : static_cast<int>(sx);
            const int x1 = x0 + 1 < srcWidth ? x0 + 1 : srcWidth - 1;
            const double fx = sx <= 0 ? 0 : sx - x0;
            const uint32_t p[4] = {src[static_cast<size_t>(y0) * srcWidth + x0], src[static_cast<size_t>(y0) * srcWidth + x1],
                                   src[static_cast<size_t>(y1) * srcWidth + x0], src[static_cast<size_t>(y1) * srcWidth + x1]};
            uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const double top = Channel(p[0], shift) * (1 - fx) + Channel(p[1], shift) * fx;
                const double bottom = Channel(p[2], shift) * (1 - fx) + Channel(p[3], shift) * fx;
                // The added half rounds to nearest. The sum stays below 256, so no channel spills
                // into the next.
                pixel |= static_cast<uint32_t>(top * (1 - fy) + bottom * fy + 0.5) << shift;
            }
            out[static_cast<size_t>(y) * width + x] = pixel;
        }
    }
    return out;
}

int Texture_PowerOfTwoAtLeast(int side) {
    // A side of 300 gives 512; zero and negative sides give 1.
    int p = 1;
    while (p < side && p < (1 << 30)) p *= 2;  // a script's side may be any int
    return p;
}

int Texture_FullMipCount(int width, int height) {
    int levels = 1;
    // 8 x 2 goes through 4 x 1 and 2 x 1 to 1 x 1: four levels.
    while (width > 1 || height > 1) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        ++levels;
    }
    return levels;
}
