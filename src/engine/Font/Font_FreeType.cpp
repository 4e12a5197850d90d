// FreeType fonts: glyph metrics worked out when the font is made, images
// rendered into the font's glyph cache when a glyph is first looked up.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cstring>

#include "Base/LoadSave.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Font/Font_Class.h"
#include "Font/Font_Main.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"
#include "Platform/MemoryManager.h"
#include "Variable/RunState.h"

namespace {

// FreeType's 26.6 fixed point to whole pixels, rounded up.
int Ceil64(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

constexpr uint32_t kClearPixel = 0x00FFFFFFu;  // white, alpha 0

// The cell must already be out of the list, since its old neighbours are not touched here. On an
// empty list it becomes both newest and oldest, so TakeCell can reuse the only cell of a page
// again and again.
void LinkNewest(GlyphCache& cache, GlyphCacheCell* cell) {
    cell->previous = nullptr;
    cell->next = cache.newest;
    if (cache.newest) cache.newest->previous = cell;
    cache.newest = cell;
    if (!cache.oldest) cache.oldest = cell;
}

}  // namespace

// ---- The glyph cache ----------------------------------------------------------------------------

int DeviceTexture_BytesPerPixel(const DeviceTexture* texture) {
    switch (texture ? texture->kind : 0) {
    case 6: case 7: case 8: case 10: return 4;
    case 9: case 11: return 2;
    default: return 1;
    }
}

// The early return matters for tiny pages: 0 by 0 with cells of 1 by 1 would give -4 / 3 = -1 both
// ways, and the product would claim one cell. A 256 by 256 page with cells of 20 by 30 holds 252 /
// 22 = 11 across and 252 / 32 = 7 down, so 77.
int GlyphCache_CellCount(int pageWidth, int pageHeight, int cellWidth, int cellHeight) {
    if (pageWidth < 4 || pageHeight < 4) return 0;
    return ((pageWidth - 4) / (cellWidth + 2)) * ((pageHeight - 4) / (cellHeight + 2));
}

// Cells of 20 by 30 need 4 + 2 * 32 = 68 pixels a side, so a wanted 64 becomes 68 while 256 stays.
// The device limit is applied last and wins over the two-cell minimum.
int GlyphCache_PageSide(int wanted, int cellWidth, int cellHeight) {
    int twoCells = 4 + 2 * (std::max(cellWidth, cellHeight) + 2);
    return std::min(std::max(wanted, twoCells), Texture_MaxSize());
}

void GlyphCache::Init(int width, int height, FT_Face f) {
    Clear();
    face = f;
    cellWidth = std::max(1, Ceil64(f->size->metrics.max_advance));
    cellHeight = std::max(1, Ceil64(f->size->metrics.height));
    int w = GlyphCache_PageSide(width, cellWidth, cellHeight), h = GlyphCache_PageSide(height, cellWidth, cellHeight);
    pageSlot = Texture_CreateBlank(w, h, false, false, 4);
    page = Texture_GetDevice(pageSlot);
    // Without pixels to write to, no cells are laid out, so TakeCell finds an empty list and
    // returns null.
    if (!page || !page->systemPixels) {
        page = nullptr;
        return;
    }
    pageWidth = page->width;
    pageHeight = page->height;
    std::fill(page->systemPixels, page->systemPixels + static_cast<size_t>(pageWidth) * pageHeight, kClearPixel);
    DeviceTexture_UpdateRegion(page, 0, 0, pageWidth, pageHeight);

    cellCount = GlyphCache_CellCount(pageWidth, pageHeight, cellWidth, cellHeight);
    int x = 2, y = 2;
    for (int i = 0; i < cellCount; ++i) {
        auto* cell = static_cast<GlyphCacheCell*>(MemAlloc(sizeof(GlyphCacheCell)));
        *cell = GlyphCacheCell{nullptr, nullptr, nullptr, x, y, INT32_MIN};
        // Laid out in page order: the first is the newest, the last the oldest.
        cell->previous = oldest;
        if (oldest) oldest->next = cell;
        else newest = cell;
        oldest = cell;
        x += cellWidth + spacingX;
        // A row ends when the next cell would cross the right edge: with cells 20 wide on a page
        // of 256 the corners run 2, 24 and so on to 222, and 244 exceeds 236.
        if (x > pageWidth - cellWidth) {
            x = 2;
            y += cellHeight + spacingY;
        }
    }
}

GlyphCacheCell* GlyphCache::TakeCell(FontGlyphRecord* glyph, int32_t frame, bool antialias) {
    GlyphCacheCell* cell = oldest;
    if (!cell) return nullptr;
    oldest = cell->previous;
    if (oldest) oldest->next = nullptr;
    else newest = nullptr;
    LinkNewest(*this, cell);

    if (cell->glyph) {
        if (cell->lastUse == frame) Batch_Flush();
        // The old holder loses its place before the new one gets its own. If the cell already held
        // this same glyph, the other order would wipe the position just set.
        cell->glyph->x = cell->glyph->y = -1;
    }
    glyph->x = static_cast<int16_t>(cell->x);
    glyph->y = static_cast<int16_t>(cell->y);
    cell->glyph = glyph;
    if (!page) return cell;

    const int stride = pageWidth * DeviceTexture_BytesPerPixel(page);
    uint8_t* base = reinterpret_cast<uint8_t*>(page->systemPixels);
    auto pixel = [&](int x, int y) { return reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * stride) + x; };
    // Blanking the whole cell removes what a larger glyph left behind, and leaves an empty image
    // when rendering fails.
    for (int y = 0; y < cellHeight; ++y) std::fill(pixel(cell->x, cell->y + y), pixel(cell->x, cell->y + y) + cellWidth, kClearPixel);

    bool rendered = face != nullptr && FT_Load_Glyph(face, FT_Get_Char_Index(face, glyph->code), 0) == 0 &&
                    FT_Render_Glyph(face->glyph, antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0;
    if (rendered) {
        const FT_Bitmap& b = face->glyph->bitmap;
        // Rows count down from the ascender. With an ascender of 960 and a bearing of 640, in
        // 64ths of a pixel, the bitmap starts at row 5. Rows and columns outside the cell are
        // dropped so that neighbouring cells stay intact.
        int top = Ceil64(face->size->metrics.ascender - face->glyph->metrics.horiBearingY);
        for (int row = 0; row < static_cast<int>(b.rows); ++row) {
            int y = top + row;
            if (y < 0 || y >= cellHeight) continue;
            const uint8_t* src = b.buffer + static_cast<ptrdiff_t>(row) * b.pitch;
            uint32_t* dst = pixel(cell->x, cell->y + y);
            for (int col = 0; col < static_cast<int>(b.width) && col < cellWidth; ++col) {
                // One-bit bitmaps pack eight pixels into a byte, the leftmost in the highest bit:
                // column 10 is bit 5 of byte 1. The bit is widened to 0 or 255 to match the grey
                // values.
                uint32_t alpha = b.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[col >> 3] >> (7 - (col & 7))) & 1) * 255u
                                                                   : src[col];
                dst[col] = kClearPixel | (alpha << 24);
            }
        }
    }
    DeviceTexture_UpdateRegion(page, cell->x, cell->y, cellWidth, cellHeight);
    return cell;
}

void GlyphCache::ForgetPage() {
    for (GlyphCacheCell* cell = newest; cell; cell = cell->next) {
        if (cell->glyph) cell->glyph->x = cell->glyph->y = -1;
        cell->glyph = nullptr;
    }
    page = nullptr;
    pageSlot = -1;
}

// The face and the glyph records are left alone. Glyphs keep their old positions, so whoever goes
// on using the font has to reset them, as MakeCachePage does.
void GlyphCache::Clear() {
    for (GlyphCacheCell* cell = newest; cell;) {
        GlyphCacheCell* next = cell->next;
        MemFree(cell);
        cell = next;
    }
    newest = oldest = nullptr;
    cellCount = 0;
    page = nullptr;
    pageSlot = -1;
}

// ---- FreeType fonts -----------------------------------------------------------------------------

void CFontKS::ConstructFreeType(const char* fileName, int pointSize, bool isBold, bool isItalic, int firstChar,
                                int lastChar) {
    Reset();
    name = String_Duplicate(fileName ? fileName : "");
    size = pointSize;
    bold = isBold;
    italic = isItalic;
    first = std::max(firstChar, 0);
    last = std::min(lastChar, 255);
    charset = 0;
    antialias = Font_AddAntialias() ? 3 : 0;
    OpenFreeType();
    if (texture == -1) CreateTexture();
}

void CFontKS::OpenFreeType() {
    int length = 0;
    uint8_t* data = LoadSave_ReadSaveOrBundleFile(name, &length);
    if (!data) {
        g_OutputConsole.Output("FreeType :: unable to find font file %s\n", name);
        return;
    }
    // The face reads from these bytes for its whole life.
    font_data = data;
    font_data_size = length;
    FT_Face face = nullptr;
    FT_Error error = FT_New_Memory_Face(Font_FreeTypeLibrary(), data, length, 0, &face);
    if (error != 0) {
        g_OutputConsole.Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", error, error, name);
        return;
    }
    // Stored before the remaining steps, so that ReleaseFreeType can close the face even when one
    // of them fails.
    cache.face = face;
    // A width of 0 means the same as the height. At 96 dots per inch, 12 points become 12 * 96 /
    // 72 = 16 pixels.
    error = FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size) * 64, 96, 96);
    if (error != 0) {
        g_OutputConsole.Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", error, error);
        return;
    }
    error = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (error != 0) {
        g_OutputConsole.Output("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n", error,
                               error);
        return;
    }

    const FT_Pos ascender = face->size->metrics.ascender;
    // Characters are 16-bit units: the face's characters above U+FFFF are left out.
    int count = 0;
    FT_UInt index = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
        if (c <= 0xFFFF) ++count;
    AllocateOwnGlyphs(count + 1);

    // The extra space: counted as cached, never rendered.
    FontGlyphRecord& space = m_ownGlyphs[0];
    space = FontGlyphRecord{};
    space.code = 32;
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, 32), 0) == 0) space.shift = static_cast<int16_t>(Ceil64(face->glyph->metrics.horiAdvance));

    int i = 1;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0 && i <= count; c = FT_Get_Next_Char(face, c, &index)) {
        if (c > 0xFFFF) continue;
        FontGlyphRecord& g = m_ownGlyphs[i++];
        g = FontGlyphRecord{};
        g.code = static_cast<uint16_t>(c);
        // Set before the load below, so a glyph that fails to load stays in the table with zero
        // metrics and no cached image.
        g.x = g.y = -1;
        if (FT_Load_Glyph(face, index, 0) != 0) continue;
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        g.width = static_cast<int16_t>(Ceil64(m.width));
        // The height runs from the top of the line to the glyph's bottom, blank rows included,
        // because drawing starts each glyph at the line's top. Ascender 960, bearing 640 and
        // height 640 give 960 / 64 = 15 pixels: 5 blank and 10 drawn.
        g.height = static_cast<int16_t>(Ceil64(ascender + m.height - m.horiBearingY));
        g.shift = static_cast<int16_t>(Ceil64(m.horiAdvance));
        g.offset = static_cast<int16_t>(Ceil64(m.horiBearingX));
    }
    // Sorting comes before the cache is set up because cache_slots runs parallel to glyphs by
    // index; a later sort would part the two.
    SortGlyphs();
    height = Ceil64(face->size->metrics.height);

    cache_slots = static_cast<GlyphCacheCell**>(MemAlloc(sizeof(GlyphCacheCell*) * glyph_count));
    MakeCachePage();
    // DrawGlyphsTransformed widens the quad by this offset but not the rectangle sampled from a
    // font's own texture; zero keeps the two the same size.
    texel_offset = 0;
}

// A new, empty page of the dynamic texture size: no glyph is cached.
void CFontKS::MakeCachePage() {
    int side = static_cast<int>(std::clamp<int64_t>(FontTexturePageSize, 0, INT_MAX));
    cache.Init(side, side, cache.face);
    for (int i = 0; i < glyph_count; ++i) {
        // Init has freed the old cells, so a pointer kept here would dangle.
        cache_slots[i] = nullptr;
        if (glyphs[i] != &m_ownGlyphs[0]) glyphs[i]->x = glyphs[i]->y = -1;  // the extra space stays "cached"
    }
    texture = cache.pageSlot;
}

void CFontKS::ReleaseFreeType() {
    if (!cache.face) return;
    // The slot, if any, is freed by Reset; the cells go with the face.
    cache.Clear();
    // The face may read font_data until this call returns, so those bytes must be freed after it.
    FT_Done_Face(cache.face);
    cache.face = nullptr;
}
