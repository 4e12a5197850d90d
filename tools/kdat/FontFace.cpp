/*
 * Opens a font face with FreeType and renders single characters into RGBA images whose top edge is
 * the top of the text line. A size must be set with SetPoints or SetPixels before Ascender or
 * Render, because both use the metrics of the current size. The library and face handles belong to
 * the object from constructor to destructor. Failures are thrown as Error, and FindFace supplies a
 * path from a list of folders.
 */
#include "FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/stat.h>

#include <algorithm>

#include "Json.h"

namespace kdat {

namespace {

FT_Face Face(void* face) { return static_cast<FT_Face>(face); }

// FreeType's 26.6 fixed point to whole pixels, rounded up as the engine does.
int Ceil64(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

}  // namespace

FontFace::FontFace(const std::string& path) : m_path(path) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw Error("FreeType cannot start");
    m_library = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        // The destructor does not run when the constructor throws, so each failure path must
        // release what was created so far.
        FT_Done_FreeType(library);
        throw Error(path + ": not a font face FreeType can open");
    }
    m_face = face;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        throw Error(path + ": the face has no Unicode character map");
    }
}

FontFace::~FontFace() {
    // The face goes first: closing the library also destroys faces still open in it.
    FT_Done_Face(Face(m_face));
    FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

void FontFace::SetPoints(int points) {
    // Sizes are in 64ths of a point, at 96 dots per inch: 12 points are passed as 768 and give 16
    // pixels. The width of 0 means the same as the height.
    if (FT_Set_Char_Size(Face(m_face), 0, static_cast<FT_F26Dot6>(points) * 64, 96, 96) != 0) {
        throw Error(m_path + ": the face cannot be set to " + std::to_string(points) + " points");
    }
}

void FontFace::SetPixels(int pixels) {
    if (FT_Set_Pixel_Sizes(Face(m_face), 0, static_cast<FT_UInt>(pixels)) != 0) {
        throw Error(m_path + ": the face cannot be set to " + std::to_string(pixels) + " pixels");
    }
}

std::string FontFace::Family() const {
    const char* name = Face(m_face)->family_name;
    return name != nullptr ? name : "";
}

int FontFace::Ascender() const { return Ceil64(Face(m_face)->size->metrics.ascender); }

GlyphImage FontFace::Render(uint32_t code, bool antialias) const {
    FT_Face face = Face(m_face);
    GlyphImage g;
    g.code = code;
    // A character the face lacks has index 0, so it yields the face's missing-glyph picture rather
    // than an error.
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_DEFAULT) != 0) {
        throw Error(m_path + ": glyph " + std::to_string(code) + " cannot be loaded");
    }
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    FT_Pos ascender = face->size->metrics.ascender;
    g.width = Ceil64(m.width);
    // Measured from the line's top to the glyph's bottom. With an ascender of 15 pixels, a bearing
    // of 10 and a height of 12, the image is 17 high and the bitmap starts at row 5.
    g.height = Ceil64(ascender + m.height - m.horiBearingY);
    g.shift = Ceil64(m.horiAdvance);
    g.offset = Ceil64(m.horiBearingX);
    if (FT_Render_Glyph(face->glyph, antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) {
        throw Error(m_path + ": glyph " + std::to_string(code) + " cannot be rendered");
    }
    g.image.width = std::max(g.width, 0);
    g.image.height = std::max(g.height, 0);
    g.image.rgba.assign(static_cast<size_t>(g.image.width) * g.image.height * 4, 0);
    // Every pixel is white, and the glyph's shape is carried by alpha alone.
    for (size_t i = 0; i < g.image.rgba.size(); i += 4) g.image.rgba[i] = g.image.rgba[i + 1] = g.image.rgba[i + 2] = 255;
    // The bitmap from its row below the line's top, at the image's left edge;
    // what falls outside the image is cut off.
    const FT_Bitmap& b = face->glyph->bitmap;
    int top = Ceil64(ascender - m.horiBearingY);
    for (int row = 0; row < static_cast<int>(b.rows); ++row) {
        int y = top + row;
        if (y < 0 || y >= g.image.height) continue;
        const uint8_t* src = b.buffer + static_cast<ptrdiff_t>(row) * b.pitch;
        for (int col = 0; col < static_cast<int>(b.width) && col < g.image.width; ++col) {
            // Monochrome bitmaps hold 8 pixels per byte, leftmost in the highest bit: column 10 is
            // bit 5 of byte 1.
            uint8_t alpha = b.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[col >> 3] >> (7 - (col & 7))) & 1 ? 255 : 0)
                                                              : src[col];
            g.image.rgba[(static_cast<size_t>(y) * g.image.width + col) * 4 + 3] = alpha;
        }
    }
    return g;
}

std::string FindFace(const std::string& file, const std::vector<std::string>& folders, const std::string& package) {
    std::string looked;
    for (const std::string& folder : folders) {
        std::string path = folder + "/" + file;
        struct stat st;
        // The first folder with a regular file of that name wins, so the order of folders sets the
        // precedence.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
        looked += (looked.empty() ? "" : ", ") + folder;
    }
    throw Error("the font face " + file + " was not found (looked in " + (looked.empty() ? "no folder" : looked) +
                "); it comes with the Debian package " + package);
}

}  // namespace kdat
