/*
 * Holds an image as 32-bit pixels in a block of its own, with alpha in the top byte, then red,
 * green and blue. The construct methods empty the object first, then allocate and fill it, so
 * input they refuse leaves an empty image with `valid` false; the editing methods test that flag
 * and do nothing without it. Background removal goes in a fixed order: clear the alpha of matching
 * pixels, spread neighbouring colours into them, then optionally fade the edges. The finished
 * image can become a TBitmap or a texture, and a small loader turns raw pixels into any number of
 * separate bitmaps.
 */
#include "Graphics/Graphics_Bitmap32.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Graphics/Graphics_Texture.h"
#include "Graphics/TBitmap.h"
#include "Graphics_API/Image_Decode.h"
#include "Platform/MemoryManager.h"

namespace {
uint32_t Alpha(uint32_t p) { return p >> 24; }
// Storing this result as a pixel makes it fully transparent, since the alpha bits are 0.
uint32_t Rgb(uint32_t p) { return p & 0xFFFFFFu; }

// Per channel round(c1 (1 - t) + c2 t) of engine colours, as bytes blue,
// green, red.
void LerpBGR(uint32_t c1, uint32_t c2, double t, uint8_t* out) {
    for (int i = 0; i < 3; ++i) {
        double a = (c1 >> (8 * i)) & 255, b = (c2 >> (8 * i)) & 255;
        // Channel 0 of an engine colour is red and goes to byte 2. Halfway from 0 to 255 is 127.5,
        // which rounds to 128.
        out[2 - i] = static_cast<uint8_t>(std::lround(a * (1.0 - t) + b * t));
    }
}

// Sides of at least 1 and no more pixels than any image may hold: a script's
// sizes never overflow the byte count or exhaust memory.
bool SizeAllowed(int w, int h) {
    // The product is taken in 64 bits: 65536 x 65536 would be 0 in 32 bits and pass. Testing the
    // sides first keeps negative values out of the unsigned casts.
    return w >= 1 && h >= 1 && static_cast<uint64_t>(w) * static_cast<uint64_t>(h) <= Image_MaxPixels;
}
}  // namespace

CBitmap32::~CBitmap32() { Release(); }

void CBitmap32::Release() {
    MemFree(pixels);
    pixels = nullptr;
    valid = false;
    width = height = byteSize = 0;
}

// The old pixels are gone even when the new size is refused. The block's contents are not set
// here, so callers have to write every pixel.
bool CBitmap32::Allocate(int w, int h) {
    Release();
    if (!SizeAllowed(w, h)) return false;
    width = w;
    height = h;
    byteSize = w * h * 4;  // at most Image_MaxPixels * 4: within int
    pixels = static_cast<uint32_t*>(MemAlloc(static_cast<size_t>(byteSize)));
    valid = true;
    return true;
}

void CBitmap32::CopyConstruct(const CBitmap32& other) { Assign(other); }

void CBitmap32::Assign(const CBitmap32& other) {
    // Without this test, Release would free the very pixels about to be copied.
    if (&other == this) return;
    Release();
    width = other.width;
    height = other.height;
    byteSize = other.byteSize;
    if (other.valid && other.pixels) {
        pixels = static_cast<uint32_t*>(MemAlloc(static_cast<size_t>(byteSize)));
        std::memcpy(pixels, other.pixels, static_cast<size_t>(byteSize));
        valid = true;
    }
}

void CBitmap32::ConstructFromArea(const CBitmap32& other, int x, int y, int w, int h) {
    Release();
    // An area partly outside is refused, not clipped. Subtracting w from the width avoids an
    // overflow in x + w: with width 100 and w 30, x = 70 passes and x = 71 does not. As Release
    // ran first, passing the object itself gives an empty image.
    if (!other.valid || x < 0 || y < 0 || w < 1 || h < 1 || other.width - w < x || other.height - h < y) return;
    if (!Allocate(w, h)) return;
    for (int row = 0; row < h; ++row)
        std::memcpy(pixels + static_cast<size_t>(row) * w, other.pixels + static_cast<size_t>(y + row) * other.width + x,
                    static_cast<size_t>(w) * 4);
}

void CBitmap32::ConstructFilled(int w, int h, uint32_t colour) {
    if (!Allocate(std::max(w, 1), std::max(h, 1))) return;
    // Swaps red and blue and makes the pixel opaque: engine red 0x0000FF becomes 0xFFFF0000.
    uint32_t argb = 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    std::fill(pixels, pixels + static_cast<size_t>(width) * height, argb);
}

void CBitmap32::ConstructGradient(int w, int h, uint32_t c1, uint32_t c2, int kind) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    // Checked here as well as in Allocate, because the temporary bitmap is sized before Allocate
    // is reached.
    if (!SizeAllowed(w, h)) {
        Release();
        return;
    }
    TBitmap bitmap;
    bitmap.SetPixelFormat(6);
    bitmap.SetWidth(w);
    bitmap.SetHeight(h);
    uint8_t* rows = bitmap.GetScanLine(0, nullptr, nullptr);
    auto at = [&](int x, int y) { return rows + (static_cast<size_t>(y) * w + x) * 3; };
    double f = std::min(w, h) / 2.0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double t;
            switch (kind) {
            // t starts at 0 and stays below 1: a width of 4 gives 0, 0.25, 0.5 and 0.75, so the
            // second colour is approached but not reached.
            case 0: t = static_cast<double>(x) / w; break;
            case 1: t = static_cast<double>(y) / h; break;
            // Distance to the nearest edge over half the shorter side: the centre of a 5 x 5 image
            // gets 2 / 2.5 = 0.8.
            case 2: t = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y)) / f; break;
            // Fills the image with the first colour, which remains in the corners outside the
            // ellipses drawn below.
            case 3: t = 0; break;
            case 4: t = std::min(x, w - 1 - x) / (w / 2.0); break;
            case 5: t = std::min(y, h - 1 - y) / (h / 2.0); break;
            default: continue;  // pixels stay 0
            }
            LerpBGR(c1, c2, t, at(x, y));
        }
    }
    if (kind == 3) {
        // Concentric ellipses from the edge inwards.
        for (int i = 0; i < f; ++i) {
            double rx = (w - 2.0 * i) / 2.0, ry = (h - 2.0 * i) / 2.0;
            uint8_t c[3];
            LerpBGR(c1, c2, i / f, c);
            for (int y = i; y < h - i; ++y) {
                for (int x = i; x < w - i; ++x) {
                    double dx = x - w / 2.0, dy = y - h / 2.0;
                    if (dx * dx / (rx * rx) + dy * dy / (ry * ry) <= 1.0) std::memcpy(at(x, y), c, 3);
                }
            }
        }
    }
    ConstructFromTBitmapOptions(&bitmap, false, false);
}

void CBitmap32::ConstructFromTBitmapOptions(const TBitmap* b, bool removeBackground, bool smoothEdges) {
    Release();
    // Takes formats 6 and 7, read as 3 and 4 bytes a pixel. A fourth byte is ignored and the pixel
    // made opaque; ConstructFromIBitmap is the way to keep alpha.
    if (!b || !b->pixels || (b->format != 6 && b->format != 7) || b->width < 1 || b->height < 1) return;
    int bytes = b->format == 6 ? 3 : 4;
    if (!Allocate(b->width, b->height)) return;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = b->pixels + static_cast<size_t>(y) * b->stride;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + x * bytes;
            pixels[static_cast<size_t>(y) * width + x] = 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0];
        }
    }
    ApplyOptions(removeBackground, smoothEdges);
}

void CBitmap32::ConstructFromIBitmap(const IBitmap* bitmap, bool removeBackground, bool smoothEdges) {
    Release();
    auto* b = static_cast<const TBitmap*>(bitmap);
    // Format 7 alone is accepted, since the rows are copied unchanged, alpha included. Copying row
    // by row allows for a stride that differs from the width.
    if (!b || !b->pixels || b->format != 7 || b->width < 1 || b->height < 1) return;
    if (!Allocate(b->width, b->height)) return;
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels + static_cast<size_t>(y) * width, b->pixels + static_cast<size_t>(y) * b->stride,
                    static_cast<size_t>(width) * 4);
    ApplyOptions(removeBackground, smoothEdges);
}

void CBitmap32::ConstructFromTBitmap(const TBitmap* bitmap, bool removeBackground, bool smoothEdges) {
    if (bitmap && (bitmap->format == 6 || bitmap->format == 7)) {
        ConstructFromTBitmapOptions(bitmap, removeBackground, smoothEdges);
        return;
    }
    // Other formats go through a copy, and unless that copy has format 6 or 7 the image ends up
    // empty. A null bitmap leaves the copy as constructed.
    TBitmap copy;
    if (bitmap) copy.Assign(bitmap);
    ConstructFromTBitmapOptions(&copy, removeBackground, smoothEdges);
}

void CBitmap32::ConstructFromImage(const TBitmap* bitmap, bool removeBackground, bool smoothEdges, bool keepAlpha) {
    CBitmap32 made;
    if (keepAlpha) made.ConstructFromIBitmap(bitmap, removeBackground, smoothEdges);
    else made.ConstructFromTBitmap(bitmap, removeBackground, smoothEdges);
    Assign(made);
}

void CBitmap32::ApplyOptions(bool removeBackground, bool smoothEdges) {
    // Smoothing is tied to removal: without it, smoothEdges has no effect.
    if (!removeBackground) return;
    RemoveBackground();
    if (smoothEdges) SmoothEdges();
}

void CBitmap32::Resize(int w, int h) {
    // A refused size leaves the image as it was, unlike Allocate, which empties it.
    if (!valid || !SizeAllowed(w, h) || (w == width && h == height)) return;
    // Takes the nearest source pixel, rounding down: 4 columns shrunk to 2 use columns 0 and 2,
    // and 2 widened to 4 use 0, 0, 1, 1. The old block is the source, so it is freed after the
    // loop.
    auto* out = static_cast<uint32_t*>(MemAlloc(static_cast<size_t>(w) * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[static_cast<size_t>(y) * w + x] = pixels[static_cast<size_t>(y * height / h) * width + x * width / w];
    MemFree(pixels);
    pixels = out;
    width = w;
    height = h;
    byteSize = w * h * 4;
}

void CBitmap32::SetAlphaFromBitmap(const CBitmap32& other) {
    if (!valid || !other.valid) return;
    int w = std::min(width, other.width), h = std::min(height, other.height);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t& p = pixels[static_cast<size_t>(y) * width + x];
            uint32_t o = other.pixels[static_cast<size_t>(y) * other.width + x];
            uint32_t grey = ((o & 255) + ((o >> 8) & 255) + ((o >> 16) & 255)) / 3;
            // The mask can lower alpha but not raise it: mask colour (30, 60, 90) has grey 60, so
            // alpha 255 becomes 60 and alpha 20 stays 20. The mask's own alpha is not used, and
            // pixels beyond the common area are unchanged.
            p = Rgb(p) | std::min(Alpha(p), grey) << 24;
        }
    }
}

CBitmap32::Rect CBitmap32::FindOpaqueBounds() const {
    Rect r{0, 0, 0, 0};
    if (!valid) return r;
    // Starts inside out so that the first pixel with alpha sets all four sides. Right and bottom
    // are inclusive. A fully transparent 10 x 8 image returns left 9, top 7, right 0, bottom 0.
    r = {width - 1, height - 1, 0, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!Alpha(pixels[static_cast<size_t>(y) * width + x])) continue;
            r.left = std::min(r.left, x);
            r.top = std::min(r.top, y);
            r.right = std::max(r.right, x);
            r.bottom = std::max(r.bottom, y);
        }
    }
    return r;
}

TBitmap* CBitmap32::ToTBitmap() const {
    TBitmap* b = TBitmap_Create();
    b->SetPixelFormat(7);
    b->SetWidth(width);
    b->SetHeight(height);
    // An invalid image still returns a bitmap, with no pixels copied into it.
    uint8_t* out = valid ? b->GetScanLine(0, nullptr, nullptr) : nullptr;
    if (!out) return b;
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        uint32_t p = pixels[i];
        out[i * 4] = static_cast<uint8_t>(p >> 16);
        out[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
        out[i * 4 + 2] = static_cast<uint8_t>(p);
        out[i * 4 + 3] = static_cast<uint8_t>(p >> 24);
    }
    return b;
}

void CBitmap32::RemoveBackground() {
    if (!valid) return;
    // The bottom left pixel names the background colour. Every pixel of that colour turns
    // transparent, including areas enclosed by the picture.
    uint32_t background = Rgb(pixels[static_cast<size_t>(height - 1) * width]);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
        if (Rgb(pixels[i]) == background) pixels[i] = Rgb(pixels[i]);
    BleedColours();
}

void CBitmap32::BleedColours() {
    if (!valid) return;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t& p = pixels[static_cast<size_t>(y) * width + x];
            if (Alpha(p)) continue;
            const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || nx[k] >= width || ny[k] < 0 || ny[k] >= height) continue;
                uint32_t n = pixels[static_cast<size_t>(ny[k]) * width + nx[k]];
                if (Alpha(n)) {
                    // Takes the first neighbour with alpha, in the order left, right, above,
                    // below, so that filtered drawing does not mix the removed colour into the
                    // edges. The pixel's own alpha stays 0, so it is no source for later pixels
                    // and the colour spreads by one pixel, even though the work is done in place.
                    p = Rgb(n);
                    break;
                }
            }
        }
    }
}

void CBitmap32::SmoothEdges() {
    if (!valid) return;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (Alpha(pixels[static_cast<size_t>(y) * width + x])) continue;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    int px = x + dx, py = y + dy;
                    if (px < 0 || px >= width || py < 0 || py >= height) continue;
                    uint32_t& n = pixels[static_cast<size_t>(py) * width + px];
                    // Each transparent neighbour, diagonals included, takes 32 off: an opaque
                    // pixel on a straight edge touches three and drops from 255 to 159. The test
                    // prevents wrapping below 0, so an opaque pixel ends no lower than 31. Places
                    // outside the image do not count as transparent.
                    if (Alpha(n) >= 32) n = Rgb(n) | (Alpha(n) - 32) << 24;
                }
            }
        }
    }
}

BitmapLoader::~BitmapLoader() { MemFree(block); }

// The index is just checked against the range; every valid one gives the same picture. Each call
// copies the block, so the bitmaps do not share the loader's memory.
TBitmap* BitmapLoader::NewBitmap(int index) const {
    if (index < 0 || index >= frames || !block) return nullptr;
    int32_t w, h;
    std::memcpy(&w, block + 16, 4);
    std::memcpy(&h, block + 20, 4);
    size_t size = TBitmap_HeaderSize + static_cast<size_t>(w) * h * 4;
    auto* copy = static_cast<uint8_t*>(MemAlloc(size));
    std::memcpy(copy, block, size);
    TBitmap* b = TBitmap_Create();
    b->AttachPixelBlock(copy, size);
    return b;
}

BitmapLoader* BitmapLoader_Create(const uint32_t* pixels, int width, int height) {
    if (!pixels || width < 1 || height < 1) return nullptr;
    auto* loader = new BitmapLoader;
    size_t size = TBitmap_HeaderSize + static_cast<size_t>(width) * height * 4;
    loader->block = static_cast<uint8_t*>(MemAlloc(size));
    uint32_t fields[7] = {TBitmap_HeaderSize, 40, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0, 0, 0};
    // Copies the first four fields, which puts width at offset 16 and height at 20, where
    // NewBitmap reads them back. The next two writes set the 4 bytes that follow.
    std::memcpy(loader->block + 8, fields, 16);
    uint16_t planes = 1, bits = 32;
    std::memcpy(loader->block + 24, &planes, 2);
    std::memcpy(loader->block + 26, &bits, 2);
    std::memcpy(loader->block + TBitmap_HeaderSize, pixels, static_cast<size_t>(width) * height * 4);
    return loader;
}

int Texture_FromBitmap32(const CBitmap32* bitmap) {
    // Returns -1 for a null or empty image. The size limit kept by Allocate and Resize also keeps
    // the byte count below within 32 bits.
    if (!bitmap || !bitmap->valid) return -1;
    return Texture_CreateFromPixels(bitmap->width, bitmap->height, bitmap->pixels,
                                    static_cast<uint32_t>(bitmap->width) * bitmap->height * 4);
}
