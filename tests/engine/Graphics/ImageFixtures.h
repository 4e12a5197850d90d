/*
 * Drives the three encoders with their output sent to memory, so a test gets a whole encoded file
 * as a byte vector without touching the disk. The PNG and GIF encoders append to the result
 * through a write callback, while the JPEG encoder fills a buffer of its own that is copied at the
 * end. MakeRgbaPng only fills a PngSpec and hands it to MakePng; a test that needs a palette,
 * another bit depth or interlacing fills the spec itself.
 */
#pragma once
// Small images made in memory for decoder and texture tests: PNG through
// libpng, JPEG through libjpeg, GIF through giflib.

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

// The rows must hold exactly height times the bytes of one packed row, since MakePng works out the
// stride from their length: 3 x 2 pixels of 8-bit RGB need 18 bytes.
struct PngSpec {
    int width = 1, height = 1;
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    std::vector<uint8_t> rows;           // packed rows as libpng takes them
    std::vector<png_color> palette;
    std::vector<uint8_t> trans;          // palette alpha (tRNS)
    int filters = -1;                    // PNG_FILTER_* to allow (-1: libpng's choice)
    int interlace = PNG_INTERLACE_NONE;
};

inline std::vector<uint8_t> MakePng(const PngSpec& spec) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType, spec.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (spec.filters >= 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, spec.filters);
    if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    if (!spec.trans.empty()) png_set_tRNS(png, info, spec.trans.data(), static_cast<int>(spec.trans.size()), nullptr);
    png_write_info(png, info);
    size_t rowBytes = spec.rows.size() / spec.height;
    // An interlaced image takes several passes, and libpng wants every row again in each one; it
    // picks out the pixels that belong to the pass.
    const int passes = spec.interlace == PNG_INTERLACE_NONE ? 1 : png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < spec.height; ++y) png_write_row(png, spec.rows.data() + y * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An RGBA PNG from 0xAARRGGBB words.
inline std::vector<uint8_t> MakeRgbaPng(int w, int h, const uint32_t* argb) {
    PngSpec spec;
    spec.width = w;
    spec.height = h;
    for (int i = 0; i < w * h; ++i) {
        uint32_t c = argb[i];
        // Shifts make the byte order independent of the host: 0xFF102030 is stored as 10 20 30 FF.
        spec.rows.insert(spec.rows.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)});
    }
    return MakePng(spec);
}

inline std::vector<uint8_t> MakeGreyJpeg(int w, int h, uint8_t grey) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one with malloc and may replace it as it grows, so
    // pointer and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    // Reads in_color_space, so it has to follow the input fields, and it would overwrite a quality
    // set earlier.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(w, grey);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    // jpeg_destroy_compress leaves the output buffer to the caller.
    free(buffer);
    return out;
}

// A GIF of `frames` images of w x h with a 4-colour global table (black,
// red, green, blue) unless `global` is false; frame i is filled with index
// (i + 1) & 3; `transparent` >= 0 adds a graphics control block.
inline std::vector<uint8_t> MakeGif(int w, int h, int frames, int transparent, bool global,
                                    const std::vector<uint8_t>* raster = nullptr) {
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out,
                                [](GifFileType* g, const GifByteType* data, int n) {
                                    auto* v = static_cast<std::vector<uint8_t>*>(g->UserData);
                                    v->insert(v->end(), data, data + n);
                                    return n;
                                },
                                &error);
    GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifPutScreenDesc(gif, w, h, 2, 0, global ? map : nullptr);
    for (int f = 0; f < frames; ++f) {
        // The block applies to the next image only, so it is written again before each frame.
        if (transparent >= 0) {
            GifByteType gcb[4] = {1, 0, 0, static_cast<GifByteType>(transparent)};
            EGifPutExtension(gif, 0xF9, 4, gcb);
        }
        EGifPutImageDesc(gif, 0, 0, w, h, false, global ? nullptr : map);
        for (int y = 0; y < h; ++y) {
            std::vector<GifPixelType> line(w, static_cast<GifPixelType>((f + 1) & 3));
            // A raster replaces frame 0 alone and must hold at least w * h palette indices.
            if (raster && f == 0) std::memcpy(line.data(), raster->data() + y * w, w);
            EGifPutLine(gif, line.data(), w);
        }
    }
    // Closing writes the GIF trailer, so the vector is complete only after this call.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}
