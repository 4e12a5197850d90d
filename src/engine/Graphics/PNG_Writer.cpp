/*
 * Encodes 32-bit pixels as a PNG through libpng, entirely in memory, and then hands the bytes to
 * an atomic file write. Each libpng step runs through RunStage, which turns a library error into a
 * false result; after one failure the later steps are skipped and control falls through to the
 * shared cleanup.
 */
#include "Graphics/PNG_Writer.h"

#include <csetjmp>
#include <string>
#include <vector>

#include <png.h>

#include "Base/FileSystem.h"
#include "Base/LoadSave.h"
#include "Code/Console.h"
#include "Platform/MemoryManager.h"

namespace {

// The encoder writes into memory; the file is replaced whole afterwards, so
// that a failed or killed save never leaves half an image.
void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
    // The I/O pointer is the vector that png_set_write_fn was given; it must outlive the write
    // struct.
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}
void FlushNothing(png_structp) {}

// One libpng stage behind its own error return: a library error ends the
// stage with its message.
template <class Stage>
bool RunStage(png_structp png, const char* failure, Stage stage) {
    // libpng reports errors by longjmp, which comes back here with a nonzero value. The return
    // point is set anew for each stage, because jumping into a call that has already returned is
    // undefined.
    if (setjmp(png_jmpbuf(png))) {
        g_DebugConsole.Output("%s", failure);
        return false;
    }
    stage();
    return true;
}

}  // namespace

bool write_png_file(const char* path, const uint8_t* pixels, int width, int height) {
    // The caller's buffer must hold width * height * 4 bytes; only the pointers and sides can be
    // checked here.
    if (!path || !pixels || width < 1 || height < 1) return false;
    std::string resolved = LoadSave_ResolveSavePath(path);
    if (resolved.empty()) return false;
    std::vector<uint8_t> encoded;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        g_DebugConsole.Output("[write_png_file] png_create_write_struct failed\n");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    png_bytep* rows = nullptr;
    bool ok = info != nullptr;
    if (!ok) g_DebugConsole.Output("[write_png_file] png_create_info_struct failed\n");
    ok = ok && RunStage(png, "[write_png_file] Error during init_io\n",
                        [&] { png_set_write_fn(png, &encoded, WriteBytes, FlushNothing); });
    ok = ok && RunStage(png, "[write_png_file] Error during writing header\n", [&] {
             png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                          PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                          PNG_FILTER_TYPE_DEFAULT);
             png_write_info(png, info);
         });
    if (ok) {
        rows = static_cast<png_bytep*>(MemAlloc(sizeof(png_bytep) * static_cast<size_t>(height)));
        // Rows are packed without padding: at width 100, row 2 starts at byte 800. The cast is
        // there because libpng takes non-const row pointers.
        for (int y = 0; y < height; ++y) rows[y] = const_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * width * 4;
    }
    ok = ok && RunStage(png, "[write_png_file] Error during writing bytes", [&] { png_write_image(png, rows); });
    ok = ok && RunStage(png, "[write_png_file] Error during end of write", [&] { png_write_end(png, nullptr); });
    // Reached on success and failure alike once the write struct exists; rows is still null if an
    // earlier stage failed.
    MemFree(rows);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok) return false;
    // Folders are created only after the encoding succeeded, so a failed one leaves the disk
    // untouched.
    File_CreateDirectoryOfPath(resolved);
    return File_WriteAtomic(resolved, encoded.data(), encoded.size());
}
