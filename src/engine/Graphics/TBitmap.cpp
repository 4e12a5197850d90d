/*
 * Holds pixels in one memory block, header first, and reads BMP data into that form. Loading,
 * assigning and attaching replace the block, while the setters change only the described shape and
 * GetScanLine allocates a block when there is none. The bitmap owns its block and releases it
 * through FreePixels. Header fields sit two bytes lower than in a BMP file because the "BM" tag is
 * not stored.
 */
#include "Graphics/TBitmap.h"

#include <cstring>
#include <utility>
#include <new>

#include "Platform/LittleEndian.h"
#include "Platform/MemoryManager.h"

namespace {
int32_t S32(const uint8_t* p) { return static_cast<int32_t>(LittleEndian_Read32(p)); }
// The sides a bitmap read from outside bytes may have.
bool SideInRange(int side) { return side >= 1 && side <= 65535; }

}  // namespace

int TBitmap_FormatOfBits(int bits) {
    switch (bits) {
    case 1: return 1;
    case 4: return 2;
    case 8: return 3;
    case 15: return 4;
    case 16: return 5;
    case 24: return 6;
    // Any other depth, 32 included, is treated as the 32-bit format.
    default: return 7;
    }
}

// Bytes per row for the format numbers of TBitmap_FormatOfBits: width 100 in format 6 gives 300.
int TBitmap_Stride(int format, int width) {
    switch (format) {
    case 1: return width / 8;
    case 2: return width / 2;
    case 3: return width;
    case 4:
    case 5: return width * 2;
    case 6: return width * 3;
    default: return width * 4;
    }
}

TBitmap* TBitmap_Create() { return new TBitmap; }

TBitmap::~TBitmap() { FreePixels(); }

void TBitmap::SetWidth(int w) {
    // The setters do not resize a block that exists. Set size and format before the first
    // GetScanLine, or call FreePixels in between.
    width = w;
    stride = TBitmap_Stride(format, width);
    ++changes;
}

void TBitmap::SetHeight(int h) {
    height = h;
    stride = TBitmap_Stride(format, width);
    ++changes;
}

void TBitmap::SetPixelFormat(int f) {
    format = f;
    stride = TBitmap_Stride(format, width);
    ++changes;
}

void TBitmap::FreePixels() {
    // Every block ends here, so an attached one must come from the same allocator.
    MemFree(block);
    block = nullptr;
    pixels = nullptr;
    blockSize = 0;
}

uint8_t* TBitmap::GetScanLine(int row, uint8_t** rowAddress, int* rowStride) {
    if (!block) {
        if (width < 1 || height < 1) return nullptr;
        // A 10 x 10 bitmap in format 7 takes 40 * 10 + 52 = 452 bytes.
        blockSize = static_cast<size_t>(stride) * height + TBitmap_HeaderSize;
        block = static_cast<uint8_t*>(MemAlloc(blockSize));
        LittleEndian_Write32(block + 8, TBitmap_HeaderSize);
        pixels = block + TBitmap_HeaderSize;
        ++changes;
    }
    // The row's address goes out through the parameter, null for a row outside the bitmap, while
    // the return value is the start of all pixels.
    if (rowAddress) *rowAddress = row >= 0 && row < height ? pixels + static_cast<size_t>(row) * stride : nullptr;
    if (rowStride) *rowStride = stride;
    return pixels;
}

void TBitmap::AttachPixelBlock(uint8_t* newBlock, size_t size) {
    FreePixels();
    // Takes ownership without copying, so the caller must not free the block afterwards. The pixel
    // offset in its header counts from the block's own start, and the pixels are taken as 32-bit.
    block = newBlock;
    blockSize = size;
    pixels = block + LittleEndian_Read32(block + 8);
    width = S32(block + 16);
    height = S32(block + 20);
    format = 7;
    stride = width * 4;
    ++changes;
}

void TBitmap::Assign(const IBitmap* other) {
    FreePixels();
    // The cast is unchecked: the source must really be a TBitmap.
    auto* o = static_cast<const TBitmap*>(other);
    width = o->width;
    height = o->height;
    if (o->block && o->blockSize >= TBitmap_HeaderSize) {
        block = static_cast<uint8_t*>(MemAlloc(o->blockSize));
        std::memcpy(block, o->block, o->blockSize);
        blockSize = o->blockSize;
        // Read back from the copied header, with the stream convention of
        // an offset that counts the "BM" tag.
        format = TBitmap_FormatOfBits(LittleEndian_Read16(block + 26));
        width = S32(block + 16);
        height = S32(block + 20);
        stride = SideInRange(width) ? TBitmap_Stride(format, width) : 0;
        // An offset of 54, counted with the tag, points to byte 52 of the block; the next line
        // subtracts the two bytes.
        uint32_t offset = LittleEndian_Read32(block + 8);
        pixels = offset >= 2 && offset - 2 <= blockSize ? block + offset - 2 : block + TBitmap_HeaderSize;
        // A header that promises more than the block holds gives an empty bitmap.
        uint64_t need = SideInRange(width) && SideInRange(height) ? static_cast<uint64_t>(stride) * height : 0;
        if (!SideInRange(width) || !SideInRange(height) || need > blockSize - static_cast<size_t>(pixels - block)) {
            FreePixels();
            width = height = 0;
        }
    }
    // Counted even when the result is empty, since the previous pixels are gone either way.
    ++changes;
}

bool TBitmap::LoadFromStream(const uint8_t* data, size_t size) {
    // The old pixels go before the data is checked, so a failed load leaves none behind.
    FreePixels();
    if (!data || size < 2 || data[0] != 'B' || data[1] != 'M') return false;
    if (size < 2 + TBitmap_HeaderSize) return false;
    // Dropping the tag moves each file offset down by 2: the bit depth at file offset 28 is read
    // at 26.
    blockSize = size - 2;
    block = static_cast<uint8_t*>(MemAlloc(blockSize));
    std::memcpy(block, data + 2, blockSize);
    int bits = LittleEndian_Read16(block + 26);
    format = TBitmap_FormatOfBits(bits);
    width = S32(block + 16);
    height = S32(block + 20);
    // The stride of a width out of range is never computed: it could overflow.
    stride = SideInRange(width) ? TBitmap_Stride(format, width) : 0;
    // Counts from the start of the file including the tag, hence the subtraction of 2 wherever it
    // is used.
    uint32_t offset = LittleEndian_Read32(block + 8);
    // Every size and offset is checked against the bytes read.
    uint64_t need = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height > 0 ? height : 0);
    // The pixels lie after the header and inside the bytes read.
    if (!SideInRange(width) || !SideInRange(height) || offset < 2 + TBitmap_HeaderSize ||
        offset - 2 > blockSize || need > blockSize - (offset - 2)) {
        FreePixels();
        width = height = 0;
        return false;
    }
    pixels = block + offset - 2;
    // BMP files with a positive height store the bottom row first, so rows are swapped in pairs to
    // put the top row first. The middle row of an odd height stays in place. Top-down files, which
    // have a negative height, were refused above.
    for (int j = 0; j < height / 2; ++j) {
        uint8_t* a = pixels + static_cast<size_t>(j) * stride;
        uint8_t* b = pixels + static_cast<size_t>(height - 1 - j) * stride;
        for (int i = 0; i < stride; ++i) std::swap(a[i], b[i]);
    }
    if (format == 3) {
        // An 8-bit image becomes 32-bit through its palette (after the info header).
        const uint8_t* palette = block + 12 + 40;
        // Bytes between the headers and the pixels: a file offset of 1078 leaves 1078 - 2 - 52 =
        // 1024, which is 256 entries of four bytes.
        size_t paletteBytes = offset - 2 > 52 ? offset - 2 - 52 : 0;
        size_t newSize = TBitmap_HeaderSize + static_cast<size_t>(width) * height * 4;
        auto* expanded = static_cast<uint8_t*>(MemAlloc(newSize));
        std::memcpy(expanded, block, TBitmap_HeaderSize);
        // The copied header still describes 8-bit pixels, so depth and offset are rewritten to
        // match the new block.
        LittleEndian_Write16(expanded + 26, 32);
        LittleEndian_Write32(expanded + 8, TBitmap_HeaderSize);
        uint8_t* out = expanded + TBitmap_HeaderSize;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                size_t index = pixels[static_cast<size_t>(y) * stride + x] * 4u;
                uint8_t* o = out + (static_cast<size_t>(y) * width + x) * 4;
                // Three colour bytes are taken from the four-byte entry and alpha is set to 255.
                // The bounds test keeps an index past the palette from reading pixel data as
                // colour.
                if (index + 3 < paletteBytes) std::memcpy(o, palette + index, 3);
                o[3] = 255;
            }
        }
        // Freed only now, because palette and pixels both point into the old block.
        MemFree(block);
        block = expanded;
        blockSize = newSize;
        pixels = out;
        format = 7;
        stride = width * 4;
    }
    ++changes;
    return true;
}
