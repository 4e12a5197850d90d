#pragma once
// The glyph cache of a FreeType font: one square texture page divided into
// equal cells, each holding one rendered glyph. Cells are refilled oldest
// filled first; a cell whose glyph was drawn in the current frame flushes
// the vertex batch before it is overwritten, since quads queued earlier in
// the frame still sample its old image.

#include <cstdint>

struct DeviceTexture;
struct FontGlyphRecord;
typedef struct FT_FaceRec_* FT_Face;

struct GlyphCacheCell {
    GlyphCacheCell* next;      // the next older cell
    GlyphCacheCell* previous;  // the next newer cell
    FontGlyphRecord* glyph;    // what the cell holds, or none
    int32_t x, y;              // top-left corner on the page
    int32_t lastUse;           // FrameCounter when a text last looked its glyph up
};

struct GlyphCache {
    GlyphCacheCell* newest = nullptr;  // filled last
    GlyphCacheCell* oldest = nullptr;  // refilled next
    DeviceTexture* page = nullptr;
    int32_t pageSlot = -1;
    int32_t cellCount = 0;
    FT_Face face = nullptr;
    int32_t cellWidth = 0, cellHeight = 0;
    int32_t pageWidth = 0, pageHeight = 0;
    int32_t spacingX = 2, spacingY = 2;

    // Makes the page (a texture-list slot, every pixel white with alpha 0)
    // and lays out its cells; the cell size comes from the face's largest
    // advance and its line height.
    void Init(int width, int height, FT_Face face);
    // Renders the glyph into the oldest cell, which becomes the newest.
    // Null when the page has no cell.
    GlyphCacheCell* TakeCell(FontGlyphRecord* glyph, int32_t frame, bool antialias);
    // Deletes the cells and forgets the page; the font frees its slot.
    void Clear();
    // The page's slot is being freed: no cell holds a glyph any more, and
    // glyphs are placed without being drawn until a new page is made.
    void ForgetPage();
};

// Cells of that size a page holds, each with 2 pixels of spacing and a
// border of 2.
int GlyphCache_CellCount(int pageWidth, int pageHeight, int cellWidth, int cellHeight);
// Side of a square cache page for cells of this size: the wanted side, at
// most the device's largest texture and, below that, at least large enough
// for two cells so that they can take turns.
int GlyphCache_PageSide(int wanted, int cellWidth, int cellHeight);

// Bytes a pixel of a device texture takes in system memory.
int DeviceTexture_BytesPerPixel(const DeviceTexture* texture);
