#include "Graphics_API/Image_DecodePNG.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Graphics_API/Image_Decode.h"
#include "Platform/MemoryManager.h"

namespace {

uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool Critical(const uint8_t* type) { return (type[0] & 0x20) == 0; }

struct Image {
    uint32_t width = 0, height = 0;
    int channels = 0;           // 3 (RGB) or 4 (RGBA)
    std::vector<uint8_t> idat;  // the image data, its chunks joined
};

// The header and image data of a file the quick road takes. Chunks after
// the image data are not read, as libpng reads none to decode the pixels;
// ancillary chunks change nothing in the pixels of these kinds and are
// passed over unchecked, as libpng passes over a damaged one.
bool ReadChunks(const uint8_t* data, size_t size, Image* image) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
    size_t pos = 8;
    bool header = false, inData = false;
    while (pos + 12 <= size) {
        const uint32_t length = Be32(data + pos);
        const uint8_t* type = data + pos + 4;
        if (length > 0x7fffffffu || length > size - pos - 12) return false;
        const uint8_t* body = type + 4;
        const bool isData = std::memcmp(type, "IDAT", 4) == 0;
        if (inData && !isData) break;  // the image data has ended
        if (Critical(type) && libdeflate_crc32(0, type, length + 4) != Be32(body + length)) return false;
        if (!header) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
            image->width = Be32(body);
            image->height = Be32(body + 4);
            const uint8_t depth = body[8], colour = body[9];
            if (depth != 8 || (colour != 2 && colour != 6) || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return false;
            if (!Image_SizeAllowed(long(image->width), long(image->height))) return false;
            image->channels = colour == 6 ? 4 : 3;
            header = true;
        } else if (isData) {
            inData = true;
            image->idat.insert(image->idat.end(), body, body + length);
        } else if (Critical(type)) {
            return false;  // a palette, a second header, or a chunk this road does not know
        }
        pos += 12 + size_t(length);
    }
    return header && inData;
}

uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c) {
    const int p = int(a) + int(b) - int(c);
    const int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// One row unfiltered from `src` into `dst` (the same row, or another),
// with `prev` the row above, unfiltered. False for an unknown filter.
bool UnfilterRow(int filter, uint8_t* dst, const uint8_t* src, const uint8_t* prev, size_t bytes, int bpp) {
    switch (filter) {
    case 0:
        if (dst != src) std::memcpy(dst, src, bytes);
        return true;
    case 1:
        for (size_t i = 0; i < bytes; ++i) dst[i] = uint8_t(src[i] + (i >= size_t(bpp) ? dst[i - bpp] : 0));
        return true;
    case 2:
        for (size_t i = 0; i < bytes; ++i) dst[i] = uint8_t(src[i] + prev[i]);
        return true;
    case 3:
        for (size_t i = 0; i < bytes; ++i) {
            const int left = i >= size_t(bpp) ? dst[i - bpp] : 0;
            dst[i] = uint8_t(src[i] + ((left + prev[i]) >> 1));
        }
        return true;
    case 4:
        for (size_t i = 0; i < bytes; ++i) {
            const bool first = i < size_t(bpp);
            dst[i] = uint8_t(src[i] + Paeth(first ? 0 : dst[i - bpp], prev[i], first ? 0 : prev[i - bpp]));
        }
        return true;
    default: return false;
    }
}

#if defined(__SSE2__)
// The filters that chain from pixel to pixel, for 4-byte pixels, a pixel
// at a time in 16-bit lanes (the byte-wise results of UnfilterRow).
uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

bool UnfilterRow4(int filter, uint8_t* dst, const uint8_t* src, const uint8_t* prev, size_t bytes) {
    const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi16(0xff);
    auto widen = [&](const uint8_t* p) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(Load32(p))), zero); };
    auto narrow = [&](__m128i v) { return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))); };
    __m128i a = zero, c = zero;
    switch (filter) {
    case 1:
        for (size_t i = 0; i < bytes; i += 4) {
            a = _mm_add_epi8(_mm_cvtsi32_si128(int(Load32(src + i))), a);
            Store32(dst + i, uint32_t(_mm_cvtsi128_si32(a)));
        }
        return true;
    case 3:
        for (size_t i = 0; i < bytes; i += 4) {
            const __m128i b = widen(prev + i), d = widen(src + i);
            a = _mm_and_si128(_mm_add_epi16(d, _mm_srli_epi16(_mm_add_epi16(a, b), 1)), low);
            Store32(dst + i, narrow(a));
        }
        return true;
    case 4:
        for (size_t i = 0; i < bytes; i += 4) {
            const __m128i b = widen(prev + i), d = widen(src + i);
            // pa = |b - c|, pb = |a - c|, pc = |a + b - 2c|; ties favour a, then b.
            __m128i pa = _mm_sub_epi16(b, c), pb = _mm_sub_epi16(a, c);
            __m128i pc = _mm_add_epi16(pa, pb);
            pa = _mm_max_epi16(pa, _mm_sub_epi16(zero, pa));
            pb = _mm_max_epi16(pb, _mm_sub_epi16(zero, pb));
            pc = _mm_max_epi16(pc, _mm_sub_epi16(zero, pc));
            const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
            const __m128i isA = _mm_cmpeq_epi16(smallest, pa), isB = _mm_cmpeq_epi16(smallest, pb);
            const __m128i bOrC = _mm_or_si128(_mm_and_si128(isB, b), _mm_andnot_si128(isB, c));
            const __m128i nearest = _mm_or_si128(_mm_and_si128(isA, a), _mm_andnot_si128(isA, bOrC));
            a = _mm_and_si128(_mm_add_epi16(d, nearest), low);
            Store32(dst + i, narrow(a));
            c = b;
        }
        return true;
    default: return UnfilterRow(filter, dst, src, prev, bytes, 4);
    }
}
#else
bool UnfilterRow4(int filter, uint8_t* dst, const uint8_t* src, const uint8_t* prev, size_t bytes) {
    return UnfilterRow(filter, dst, src, prev, bytes, 4);
}
#endif

// RGBA pixels to the engine's blue, green, red, alpha.
void SwapRedBlue(uint8_t* dst, const uint8_t* src, size_t pixels) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i alphaGreen = _mm_set1_epi32(int(0xff00ff00u)), redBlue = _mm_set1_epi32(0x00ff00ff);
    for (; i + 4 <= pixels; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        // Red and blue trade their 16-bit halves of each pixel.
        __m128i rb = _mm_and_si128(v, redBlue);
        rb = _mm_shufflehi_epi16(_mm_shufflelo_epi16(rb, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), _mm_or_si128(_mm_and_si128(v, alphaGreen), rb));
    }
#endif
    for (; i < pixels; ++i) {
        uint32_t v;
        std::memcpy(&v, src + 4 * i, 4);
        v = (v & 0xff00ff00u) | ((v >> 16) & 0xffu) | ((v & 0xffu) << 16);
        std::memcpy(dst + 4 * i, &v, 4);
    }
}

// One decompressor a thread (pages decode on worker threads too).
libdeflate_decompressor* Decompressor() {
    struct Free {
        void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
    };
    thread_local std::unique_ptr<libdeflate_decompressor, Free> d(libdeflate_alloc_decompressor());
    return d.get();
}

}  // namespace

uint32_t* PNG_DecodeQuick(const uint8_t* data, size_t size, int* width, int* height) {
    Image image;
    if (!data || !ReadChunks(data, size, &image) || !Decompressor()) return nullptr;
    const size_t w = image.width, h = image.height, bpp = size_t(image.channels);
    const size_t rowBytes = w * bpp, filtered = h * (rowBytes + 1);
    // RGBA rows are unfiltered into a pair of rows that stay in the cache
    // (the row above is the next one's reference) and written back into
    // the block, each moving up by its filter byte and those before it; RGB
    // rows are widened into a block of their own.
    auto* block = static_cast<uint8_t*>(MemAllocNoZero(filtered));
    size_t in = 0, out = 0;
    const auto result = libdeflate_zlib_decompress_ex(Decompressor(), image.idat.data(), image.idat.size(), block,
                                                      filtered, &in, &out);
    if (result != LIBDEFLATE_SUCCESS || in != image.idat.size() || out != filtered) {
        MemFree(block);
        return nullptr;
    }
    std::vector<uint8_t> rows(2 * rowBytes, 0);
    uint8_t *prev = rows.data(), *cur = rows.data() + rowBytes;
    bool ok = true;
    if (bpp == 4) {
        for (size_t y = 0; y < h && ok; ++y) {
            const uint8_t* src = block + y * (rowBytes + 1);
            ok = UnfilterRow4(src[0], cur, src + 1, prev, rowBytes);
            SwapRedBlue(block + y * rowBytes, cur, w);
            std::swap(prev, cur);
        }
        if (!ok) {
            MemFree(block);
            return nullptr;
        }
        *width = int(w);
        *height = int(h);
        return reinterpret_cast<uint32_t*>(block);
    }
    auto* pixels = static_cast<uint8_t*>(MemAllocNoZero(w * h * 4));
    for (size_t y = 0; y < h && ok; ++y) {
        uint8_t* row = block + y * (rowBytes + 1) + 1;
        ok = UnfilterRow(row[-1], row, row, prev, rowBytes, 3);
        uint8_t* px = pixels + y * w * 4;
        for (size_t x = 0; x < w; ++x) {
            px[4 * x] = row[3 * x + 2];
            px[4 * x + 1] = row[3 * x + 1];
            px[4 * x + 2] = row[3 * x];
            px[4 * x + 3] = 0xff;
        }
        prev = row;
    }
    MemFree(block);
    if (!ok) {
        MemFree(pixels);
        return nullptr;
    }
    *width = int(w);
    *height = int(h);
    return reinterpret_cast<uint32_t*>(pixels);
}
