/*
 * Turns PNG, JPEG and GIF bytes in memory into 32-bit pixel blocks and shrinks such blocks by
 * halving. Image_Decode first asks for a page prepared ahead, then falls to Image_DecodeFile,
 * which looks among the images kept from earlier calls and otherwise picks a decoder by signature.
 * PNGs go through the quick decoder first and through libpng when that gives nothing. Apart from
 * this, a single PNG decoder can be held in a global between calls, owning its pixels until
 * released; the general path never touches it. Library errors jump back into the decoding
 * function, which cleans up and reports failure.
 */
#include "Graphics_API/Image_Decode.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/Image_DecodePNG.h"
#include "Graphics_API/PageDecode.h"
#include "Graphics_API/TexturesM.h"
#include "Platform/MemoryManager.h"

// The sides are tested before the product, so a negative number is never cast to unsigned, and the
// product is taken in 64 bits. 16384 x 4096 is exactly the limit of 67,108,864 pixels and passes;
// 16384 x 4097 does not.
bool Image_SizeAllowed(long w, long h) {
    return w > 0 && h > 0 && w <= Image_MaxSide && h <= Image_MaxSide &&
           static_cast<uint64_t>(w) * static_cast<uint64_t>(h) <= Image_MaxPixels;
}

namespace {

// Everything one PNG decode owns or reads. The file bytes are only borrowed and must outlive the
// reading; the library structures, the pixels and the row table are owned and go with
// DeleteDecoder. Each entry of rows points into pixels.
struct PNGDecoder {
    bool error;
    const uint8_t* data;
    size_t size, pos;
    int width, height;
    png_structp png;
    png_infop info, endInfo;
    uint8_t* pixels;
    png_bytep* rows;
};

// The one kept decoder, or null. No lock guards it, so the functions that use it must not run on
// two threads at once.
PNGDecoder* g_decoder = nullptr;

// libpng's source of bytes. pos never passes size, so the subtraction cannot wrap, and png_error
// does not return: it jumps to the setjmp in ReadPNG before anything is copied.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* d = static_cast<PNGDecoder*>(png_get_io_ptr(png));
    if (count > d->size - d->pos) png_error(png, "read past the end of the image");
    std::memcpy(out, d->data + d->pos, count);
    d->pos += count;
}

// Copes with a half-built decoder, handing over only the info structures that were created. The
// pointers are cleared afterwards, so ReadPNG can call this on failure and DeleteDecoder can call
// it again without a double free.
void DestroyLibrary(PNGDecoder* d) {
    if (d->png) png_destroy_read_struct(&d->png, d->info ? &d->info : nullptr, d->endInfo ? &d->endInfo : nullptr);
    d->png = nullptr;
    d->info = d->endInfo = nullptr;
}

void DeleteDecoder(PNGDecoder* d) {
    if (!d) return;
    DestroyLibrary(d);
    MemFree(d->pixels);
    MemFree(d->rows);
    MemFree(d);
}

// The header (and with `full` the pixels) of the decoder's image.
bool ReadPNG(PNGDecoder* d, bool full) {
    // The length test comes first because the signature test reads 8 bytes.
    if (d->size < 8 || png_sig_cmp(d->data, 0, 8) != 0) {
        Graphics_DebugOutput("Not a PNG");
        Graphics_DebugOutput("ReadPNG :: a PNG error occured");
        d->error = true;
        return false;
    }
    d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (d->png) d->info = png_create_info_struct(d->png);
    if (d->info) d->endInfo = png_create_info_struct(d->png);
    if (!d->endInfo) {
        DestroyLibrary(d);
        d->error = true;
        return false;
    }
    // libpng errors raised below land here. The pixel block and row table hang on d rather than on
    // locals, so they are not lost by the jump; they stay allocated until the caller passes d to
    // DeleteDecoder, which it must do after a failure too.
    if (setjmp(png_jmpbuf(d->png))) {
        DestroyLibrary(d);
        d->error = true;
        Graphics_DebugOutput("ReadPNG :: a PNG error occured");
        return false;
    }
    // Set before the header is read, so that png_read_info itself raises an error for a side over
    // the limit.
    png_set_user_limits(d->png, Image_MaxSide, Image_MaxSide);
    // Reading starts after the 8 signature bytes already checked above. This position and the
    // count given to png_set_sig_bytes must agree, or libpng would look for the signature again or
    // misread the first chunk.
    d->pos = 8;
    png_set_read_fn(d->png, d, ReadFromMemory);
    png_set_sig_bytes(d->png, 8);
    png_read_info(d->png, d->info);
    int depth = png_get_bit_depth(d->png, d->info);
    int type = png_get_color_type(d->png, d->info);
    png_bytep trans = nullptr;
    int transCount = 0;
    png_color_16p transColour = nullptr;
    bool paletteAlpha = type == PNG_COLOR_TYPE_PALETTE &&
                        png_get_tRNS(d->png, d->info, &trans, &transCount, &transColour) && transCount > 0;
    // Every image becomes 8 bits per channel, whatever its depth.
    if (depth == 16) png_set_strip_16(d->png);
    // From here the transforms bring each colour type to four bytes a pixel. Gray is spread to
    // three channels, images without alpha get a filler of 255, and a palette with transparency
    // entries takes its alpha from them. A transparent colour key on gray or RGB images is not
    // applied, so those come out opaque. libpng applies transforms in its own order, not in the
    // order of these calls.
    if ((type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) && depth < 8)
        png_set_expand_gray_1_2_4_to_8(d->png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(d->png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_RGB || (type == PNG_COLOR_TYPE_PALETTE && !paletteAlpha))
        png_set_filler(d->png, 0xFF, PNG_FILLER_AFTER);
    d->width = static_cast<int>(png_get_image_width(d->png, d->info));
    d->height = static_cast<int>(png_get_image_height(d->png, d->info));
    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(d->png);
        if (paletteAlpha) png_set_tRNS_to_alpha(d->png);
    }
    if (type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_PALETTE || type == PNG_COLOR_TYPE_RGB_ALPHA ||
        type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_bgr(d->png);
    png_set_interlace_handling(d->png);
    // Must follow all the transform requests: only after it does png_get_rowbytes give the size of
    // the converted rows.
    png_read_update_info(d->png, d->info);
    // For a size query the work ends here, with width and height set and no pixel memory
    // allocated.
    if (!full) return true;
    size_t rowBytes = png_get_rowbytes(d->png, d->info);
    // The row table and the callers both count on 4 bytes a pixel, so a 100-pixel row has to be
    // 400 bytes. Both checks precede the allocation and leave through the setjmp above.
    if (rowBytes != static_cast<size_t>(d->width) * 4) png_error(d->png, "unexpected row size");
    if (!Image_SizeAllowed(d->width, d->height)) png_error(d->png, "image too large");
    if (!d->pixels) d->pixels = static_cast<uint8_t*>(MemAllocNoZero(rowBytes * d->height));
    d->rows = static_cast<png_bytep*>(MemAlloc(sizeof(png_bytep) * d->height));
    for (int y = 0; y < d->height; ++y) d->rows[y] = d->pixels + rowBytes * y;
    png_read_image(d->png, d->rows);
    return true;
}

// Sets only the input; the pointers, pos and error must start as zero, which MemAlloc is relied on
// to give. Null data is given size 0, so ReadPNG refuses it before reading a byte.
PNGDecoder* NewDecoder(const uint8_t* data, size_t size) {
    auto* d = static_cast<PNGDecoder*>(MemAlloc(sizeof(PNGDecoder)));
    d->data = data;
    d->size = data ? size : 0;
    return d;
}

}  // namespace

const char* PNG_LibraryVersion() { return png_get_libpng_ver(nullptr); }

bool Image_IsPNG(const uint8_t* data, size_t size) { return data && size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

void Pixels_ApplyGlobalScale(uint32_t* px, int* width, int* height) {
    int tw, th;
    Texture_ScaledSize(*width, *height, &tw, &th);
    Pixels_HalveTo(px, width, height, tw, th);
}

// Halves while both sides are still above the target, so it stops as soon as either one reaches
// it. 1000 x 600 towards 250 x 150 goes through 500 x 300. Odd sides round down, and the result
// stays packed at the start of the block.
void Pixels_HalveTo(uint32_t* px, int* width, int* height, int targetWidth, int targetHeight) {
    int w = *width, h = *height, tw = targetWidth, th = targetHeight;
    while (w > tw && h > th) {
        Pixels_DownscaleBox(w / 2, h / 2, px, w, h, px);
        w /= 2;
        h /= 2;
    }
    *width = w;
    *height = h;
}

// The returned pixels belong to the kept decoder, so the caller must not free them. With a decoder
// already kept, data, size and useScale are all ignored. On failure nothing is kept and both sizes
// are -1.
uint32_t* PNG_DecodeToPixels(const uint8_t* data, size_t size, int* width, int* height, bool useScale) {
    if (!g_decoder) {
        PNGDecoder* d = NewDecoder(data, size);
        if (!ReadPNG(d, true)) {
            DeleteDecoder(d);
            *width = *height = -1;
            return nullptr;
        }
        // The decoder's own width and height are changed along with its pixels, so later calls
        // report the scaled size.
        if (useScale) Pixels_ApplyGlobalScale(reinterpret_cast<uint32_t*>(d->pixels), &d->width, &d->height);
        g_decoder = d;
    }
    *width = g_decoder->width;
    *height = g_decoder->height;
    return reinterpret_cast<uint32_t*>(g_decoder->pixels);
}

// Pointers handed out by PNG_DecodeToPixels are invalid after this. With no decoder kept it does
// nothing.
void PNG_ReleaseDecoder() {
    DeleteDecoder(g_decoder);
    g_decoder = nullptr;
}

// Reads only the header unless a decoder is already kept, whose size is then reported. Either way
// the decoder is released at the end, so this call also invalidates pixels from an earlier
// PNG_DecodeToPixels.
bool PNG_ReadSize(const uint8_t* data, size_t size, int* width, int* height, bool useScale) {
    if (!g_decoder) {
        PNGDecoder* d = NewDecoder(data, size);
        if (!ReadPNG(d, false)) {
            DeleteDecoder(d);
            *width = *height = -1;
            return false;
        }
        g_decoder = d;
    }
    *width = g_decoder->width;
    *height = g_decoder->height;
    if (useScale) Texture_ScaledSize(*width, *height, width, height);
    PNG_ReleaseDecoder();
    return true;
}

// Each output pixel averages the 2 x 2 source pixels at its scaled position. From 5 columns to 2
// the step is 2.5, so the outputs read columns 0 and 1, then 2 and 3, and column 4 is dropped.
// When halving in place, writes never overtake the pixels still to be read.
void Pixels_DownscaleBox(int dw, int dh, uint32_t* dest, int sw, int sh, const uint32_t* src) {
    if (dw < 1 || dh < 1 || sw < 1 || sh < 1) return;
    // For a side of 16384, the largest Image_SizeAllowed lets through, the product is 2^30 and
    // fits in 32 bits.
    uint32_t stepX = static_cast<uint32_t>(sw) * 65536u / static_cast<uint32_t>(dw);
    uint32_t stepY = static_cast<uint32_t>(static_cast<uint16_t>(sh)) * 65536u / static_cast<uint32_t>(dh);
    for (int i = 0; i < dh; ++i) {
        int r = static_cast<int>((static_cast<uint64_t>(i) * stepY) >> 16);
        if (r > sh - 1) r = sh - 1;
        int r1 = r + 1 < sh ? r + 1 : r;  // never past the last row
        for (int j = 0; j < dw; ++j) {
            int c = static_cast<int>((static_cast<uint64_t>(j) * stepX) >> 16);
            if (c > sw - 1) c = sw - 1;
            int c1 = c + 1 < sw ? c + 1 : c;
            uint32_t p[4] = {src[r * sw + c], src[r * sw + c1], src[r1 * sw + c], src[r1 * sw + c1]};
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // The four channels are averaged apart, alpha like the others, and rounded down:
                // 255, 255, 0 and 1 sum to 511 and give 127.
                uint32_t sum = 0;
                for (uint32_t v : p) sum += (v >> shift) & 255;
                out |= (sum >> 2) << shift;
            }
            dest[i * dw + j] = out;
        }
    }
}

namespace {
// Library errors come back here instead of ending the program.
struct JPEGError {
    // Must stay the first member: the library knows only this part, and JPEGFail casts its address
    // back to the whole structure to find the jump buffer.
    jpeg_error_mgr base;
    jmp_buf jump;
};
// libjpeg requires that its error_exit never returns, hence the jump. The 1 makes setjmp in
// JPEG_Decode take its cleanup branch.
void JPEGFail(j_common_ptr info) { longjmp(reinterpret_cast<JPEGError*>(info->err)->jump, 1); }
void JPEGQuiet(j_common_ptr, int) {}

// Huffman coding spends at least one bit on each 8x8 block of the
// full-resolution component, so a file of `size` bytes describes at most
// 512 * size pixels. A header that claims more belongs to a cut or damaged
// file, whose decode would only fill the missing rows with grey: a
// 118-byte file claiming 15624 x 4161 pixels took seconds. Arithmetic
// coding can spend less than a bit a block and is not bounded so.
bool JPEG_BytesCanFill(const jpeg_decompress_struct& info, size_t size) {
    // The size limits alone would let the example above through: its 65,011,464 pixels are under
    // Image_MaxPixels. Here they are compared with 512 * 118 = 60,416 and refused.
    if (info.arith_code) return true;
    return static_cast<uint64_t>(info.image_width) * info.image_height <= 512ull * size;
}
}  // namespace

uint32_t* JPEG_Decode(const uint8_t* data, size_t size, int* width, int* height) {
    if (!data || size == 0) return nullptr;
    jpeg_decompress_struct info;
    JPEGError error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = JPEGFail;
    error.base.emit_message = JPEGQuiet;
    // Kept outside setjmp's reach so that a long jump cannot lose them.
    uint8_t* volatile row = nullptr;
    uint32_t* volatile out = nullptr;
    // Armed before the first library call that can fail. Whatever was allocated by the time of the
    // error is released here, and width and height are left unwritten.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        MemFree(row);
        MemFree(out);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    // The library's memory source ends a truncated stream with an end
    // marker instead of reading on.
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    // Checked between the header and jpeg_start_decompress, so that a refused image costs none of
    // the decoder's working memory.
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !Image_SizeAllowed(info.image_width, info.image_height) ||
        !JPEG_BytesCanFill(info, size)) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_start_decompress(&info);
    int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
    int n = info.output_components;
    if ((n != 1 && n != 3 && n != 4) || !Image_SizeAllowed(w, h)) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    row = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(w) * n));
    out = static_cast<uint32_t*>(MemAlloc(static_cast<size_t>(w) * h * 4));
    // The library advances output_scanline with each row it delivers, so y is taken before the
    // read. Leaving the loop early makes jpeg_finish_decompress raise an error, which ends in the
    // cleanup branch: a partial image is not returned.
    while (info.output_scanline < info.output_height) {
        uint8_t* rows[1] = {row};
        uint32_t y = info.output_scanline;
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        uint32_t* dst = out + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = row + x * n;
            uint32_t r, g, b, a = 255;
            if (n == 1) r = g = b = p[0];
            else {
                r = p[0];
                g = p[1];
                b = p[2];
                if (n == 4) a = p[3];
            }
            // Red 1, green 2, blue 3 with alpha 255 become 0xFF010203, which a little-endian
            // machine stores as blue, green, red, alpha.
            dst[x] = b | (g << 8) | (r << 16) | (a << 24);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    MemFree(row);
    *width = w;
    *height = h;
    return out;
}

namespace {
struct GIFSource {
    const uint8_t* data;
    size_t size, pos;
};
// giflib's source of bytes, reached through UserData. Near the end it hands over what is left and
// returns the smaller count, which giflib treats as a read error.
int GIFRead(GifFileType* gif, GifByteType* out, int count) {
    auto* s = static_cast<GIFSource*>(gif->UserData);
    size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    if (n > s->size - s->pos) n = s->size - s->pos;
    std::memcpy(out, s->data + s->pos, n);
    s->pos += n;
    return static_cast<int>(n);
}

// LZW codes are at least one bit and stand for at most 4096 pixels, so no
// byte of a GIF can describe more pixels than this. A screen or frame larger
// than its bytes could fill is refused before anything of its size is made.
constexpr uint64_t kGIFMaxPixelsPerByte = 8 * 4096;

// Both sides must already have passed Image_SizeAllowed, since negatives would turn huge in the
// cast. 100 bytes allow 3,276,800 pixels, so a 4000 x 4000 claim is refused.
bool GIFDataCanFill(long w, long h, size_t bytes) {
    return static_cast<uint64_t>(w) * static_cast<uint64_t>(h) <= bytes * kGIFMaxPixelsPerByte;
}

// The colour indices of the frame just described, row by row in screen order.
GifByteType* GIFReadFrame(GifFileType* gif) {
    const GifImageDesc& desc = gif->Image;
    auto* indices = static_cast<GifByteType*>(MemAllocNoZero(static_cast<size_t>(desc.Width) * desc.Height));
    // Interlaced rows come in four passes.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    // With 10 rows the passes fill 0 and 8, then 4, then 2 and 6, then the odd rows. Together they
    // cover each row once, which is why the block can start uninitialised.
    int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        int start = desc.Interlace ? kStart[pass] : 0, step = desc.Interlace ? kStep[pass] : 1;
        for (int y = start; y < desc.Height; y += step) {
            if (DGifGetLine(gif, indices + static_cast<size_t>(y) * desc.Width, desc.Width) != GIF_OK) {
                MemFree(indices);
                return nullptr;
            }
        }
    }
    return indices;
}

}  // namespace

uint32_t* GIF_Decode(const uint8_t* data, size_t size, int* width, int* height) {
    if (!data || size == 0) return nullptr;
    GIFSource source{data, size, 0};
    int error = 0;
    // giflib keeps the address of source and reads through it until the file is closed, so source
    // must live as long as gif.
    GifFileType* gif = DGifOpen(&source, GIFRead, &error);
    if (!gif) return nullptr;
    int w = gif->SWidth, h = gif->SHeight;
    if (!Image_SizeAllowed(w, h) || !GIFDataCanFill(w, h, size)) {
        DGifCloseFile(gif, &error);
        return nullptr;
    }
    // Only the first image is read, record by record: a later frame, however
    // large it claims to be, is never decoded.
    int transparent = -1;
    uint32_t* out = nullptr;
    bool done = false;
    // Each way out of this loop leads to the DGifCloseFile below; out is still null unless a frame
    // was fully read.
    while (!done) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) != GIF_OK) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) != GIF_OK) break;
            // A graphic control block: its length 4, then flags whose lowest bit says a
            // transparent index is given in the last byte. The bytes 4, 1, 0, 0, 7 make index 7
            // transparent.
            if (code == 0xF9 && ext && ext[0] == 4 && (ext[1] & 1)) transparent = ext[4];
            // The remaining sub-blocks must be read through to the end, or the next record would
            // be looked for in the middle of this extension.
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) != GIF_OK) {
                    done = true;
                    break;
                }
            }
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            done = true;
            if (DGifGetImageDesc(gif) != GIF_OK) break;
            const GifImageDesc& desc = gif->Image;
            // The first image's own table stands in when there is no global one.
            const ColorMapObject* map = gif->SColorMap ? gif->SColorMap : desc.ColorMap;
            if (!map || !Image_SizeAllowed(desc.Width, desc.Height) ||
                !GIFDataCanFill(desc.Width, desc.Height, source.size - source.pos))
                break;
            // The whole frame first: the screen is only made once its data
            // are all there.
            GifByteType* indices = GIFReadFrame(gif);
            if (!indices) break;
            // The block has the size of the screen, not of the frame. Pixels not drawn below count
            // on MemAlloc's zeros to be transparent.
            out = static_cast<uint32_t*>(MemAlloc(static_cast<size_t>(w) * h * 4));
            // The image sits at its place on the screen; outside it, pixels
            // stay transparent.
            for (int y = 0; y < desc.Height; ++y) {
                int sy = desc.Top + y;
                if (sy < 0 || sy >= h) continue;
                const GifByteType* line = indices + static_cast<size_t>(y) * desc.Width;
                for (int x = 0; x < desc.Width; ++x) {
                    int sx = desc.Left + x, index = line[x];
                    // Clips the frame to the screen: 8 pixels placed at column 5 of a 10-pixel
                    // screen keep their first 5. An index past the colour table leaves its pixel
                    // transparent.
                    if (sx < 0 || sx >= w || index >= map->ColorCount) continue;
                    const GifColorType& c = map->Colors[index];
                    // Indices run from 0 to 255, so the initial -1 matches none and the image is
                    // opaque where drawn.
                    uint32_t alpha = index == transparent ? 0 : 255;
                    out[static_cast<size_t>(sy) * w + sx] = c.Blue | (c.Green << 8) | (c.Red << 16) | (alpha << 24);
                }
            }
            MemFree(indices);
        } else {
            done = true;  // the end of the file before any image
        }
    }
    // Also frees the colour tables and the frame description, so nothing taken from gif may be
    // used from here on.
    DGifCloseFile(gif, &error);
    if (!out) return nullptr;
    *width = w;
    *height = h;
    return out;
}

namespace {

// Reads up to three bytes without checking, so data must be non-null and hold at least 4 bytes, as
// Image_DecodeFile makes sure.
uint32_t* DecodeAny(const uint8_t* data, size_t size, int* width, int* height) {
    if (Image_IsPNG(data, size)) {
        if (uint32_t* quick = PNG_DecodeQuick(data, size, width, height)) return quick;
        // A decoder kept by someone else must not answer for these bytes.
        PNGDecoder* d = NewDecoder(data, size);
        // The decoder frees its own pixels, so the caller gets a separate block that can outlive
        // it.
        uint32_t* copy = nullptr;
        if (ReadPNG(d, true)) {
            size_t bytes = static_cast<size_t>(d->width) * d->height * 4;
            copy = static_cast<uint32_t*>(MemAllocNoZero(bytes));
            std::memcpy(copy, d->pixels, bytes);
            *width = d->width;
            *height = d->height;
        }
        DeleteDecoder(d);
        return copy;
    }
    if (data[0] == 0xFF && data[1] == 0xD8) return JPEG_Decode(data, size, width, height);
    if (std::memcmp(data, "GIF", 3) == 0) return GIF_Decode(data, size, width, height);
    return nullptr;
}

// Images decoded before, found by their bytes (kept whole, so that other
// bytes at a freed address never match).
struct KeptImage {
    std::vector<uint8_t> file;
    int width, height;
    std::vector<uint32_t> pixels;
};
// Guards both g_keep and g_kept.
std::mutex g_keptLock;
bool g_keep = false;
// Keyed by the hash of the file bytes. It is a multimap so that different files with equal hashes
// can both be kept; the full comparison in Image_DecodeFile tells them apart.
std::unordered_multimap<size_t, KeptImage> g_kept;

size_t HashOf(const uint8_t* data, size_t size) {
    return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(data), size));
}

// The caller frees or alters what it gets, so it never receives the kept pixels themselves.
uint32_t* CopyOf(const KeptImage& k, int* width, int* height) {
    auto* px = static_cast<uint32_t*>(MemAllocNoZero(k.pixels.size() * 4));
    std::memcpy(px, k.pixels.data(), k.pixels.size() * 4);
    *width = k.width;
    *height = k.height;
    return px;
}

}  // namespace

void Image_KeepDecoded(bool on) {
    std::lock_guard<std::mutex> lock(g_keptLock);
    g_keep = on;
    if (!on) g_kept.clear();
}

uint32_t* Image_Decode(const uint8_t* data, size_t size, int* width, int* height) {
    *width = *height = 0;
    uint32_t* prepared = nullptr;
    // When a prepared result is taken it stands, even a null one: the image is not decoded a
    // second time here.
    if (PageDecode_Take(data, size, &prepared, width, height)) return prepared;
    return Image_DecodeFile(data, size, width, height);
}

// The sizes stay 0 on failure, because the decoders called from here write them only on success.
uint32_t* Image_DecodeFile(const uint8_t* data, size_t size, int* width, int* height) {
    *width = *height = 0;
    if (!data || size < 4) return nullptr;
    std::unique_lock<std::mutex> lock(g_keptLock);
    // With keeping off the lock is dropped before the decode, so threads can decode side by side.
    // With keeping on it is held throughout, so a second thread asking for the same file waits and
    // then finds it kept.
    if (!g_keep) {
        lock.unlock();
        return DecodeAny(data, size, width, height);
    }
    const size_t hash = HashOf(data, size);
    auto [first, last] = g_kept.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        const std::vector<uint8_t>& file = it->second.file;
        if (file.size() == size && std::memcmp(file.data(), data, size) == 0) return CopyOf(it->second, width, height);
    }
    uint32_t* px = DecodeAny(data, size, width, height);
    // Failed decodes are not kept, so a bad file is tried again on each call. The entry holds
    // copies of the file and pixels, while px itself goes to the caller.
    if (px) {
        KeptImage k{std::vector<uint8_t>(data, data + size), *width, *height,
                    std::vector<uint32_t>(px, px + static_cast<size_t>(*width) * *height)};
        g_kept.emplace(hash, std::move(k));
    }
    return px;
}
