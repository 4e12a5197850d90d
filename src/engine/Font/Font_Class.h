#pragma once
// A font: its glyphs, sorted by character code, with their metrics and
// where their images lie. Four kinds share the class:
//   - fonts of the game data: images on a texture page, glyph records used
//     in place inside the game data;
//   - sprite fonts: one sprite frame per character;
//   - FreeType fonts (font_add): images rendered into the font's glyph
//     cache when a glyph is first looked up (Font_FreeType.cpp);
//   - the built-in font: the debug overlay's glyph texture.
// Characters are 16-bit units throughout. Drawing one line of glyphs:
// Font_Draw.cpp; laying texts out in lines: Graphics/Graphics_Text.h.

#include <cstdint>

#include "Font/Font_GlyphCache.h"

struct GameDataView;
struct TexturePageEntry;

// One glyph, 16 bytes: the FONT chunk's glyph record, used in place, and
// the glyph of every other kind of font.
struct __attribute__((packed)) FontGlyphRecord {
    uint16_t code;
    int16_t x, y;    // image on the font's page rectangle or cache page (-1: not cached); 0 for sprite fonts
    int16_t width;   // of the image; the sprite frame of a sprite font
    int16_t height;  // from the top of the line
    int16_t shift;   // advance of the pen
    int16_t offset;  // pen to the image's left edge
    int16_t kerningCount;
};
static_assert(sizeof(FontGlyphRecord) == 16, "glyph records are 16 bytes");

constexpr uint16_t kFontBoxGlyph = 0x25AF;  // stands in for a character the font lacks

class CFontKS {
public:
    CFontKS();
    ~CFontKS();
    CFontKS(const CFontKS&) = delete;
    CFontKS& operator=(const CFontKS&) = delete;

    // ---- The font's fields -----------------------------------------------------------------
    char* name = nullptr;  // face name, font file, "debug", or none
    int32_t size = 12;
    uint8_t bold = 0, italic = 0;
    int32_t charset = 0;
    int32_t antialias = 0;  // 0: glyphs rendered monochrome
    int32_t first = 32, last = 128;
    int32_t sprite = -1;
    int32_t bitmap_width = 0, bitmap_height = 0;
    int32_t height = 0;  // the tallest glyph: the line height
    int32_t coverage_length = 0;
    uint8_t* coverage = nullptr;
    int32_t texture = -1;  // own texture slot: a FreeType font's cache page
    TexturePageEntry* page_entry = nullptr;
    int32_t glyph_count = 0;
    FontGlyphRecord** glyphs = nullptr;  // sorted by code
    float scale_x = 1, scale_y = 1;
    float texel_offset = 0;
    uint8_t* font_data = nullptr;
    int32_t font_data_size = 0;
    GlyphCache cache;
    GlyphCacheCell** cache_slots = nullptr;  // one per glyph; FreeType fonts only

    // ---- Making a font ---------------------------------------------------------------------
    void ConstructEmpty() { Reset(); }
    // The FONT record at `record` (offsets from the block's start) with its
    // glyph records, each checked to lie in [recordsStart, recordsEnd);
    // `entry` is the record's texture page entry, already checked. False
    // (after GameData_Fail) for a record that does not fit.
    bool LoadFromChunk(const GameDataView& block, uint32_t record, uint32_t recordsStart, uint32_t recordsEnd,
                       TexturePageEntry* entry);
    // A font of the characters of a UTF-8 string on the frames of a sprite.
    void ConstructFromSprite(int spriteIndex, const char* characters, bool proportional, int separation);
    // A font whose glyphs come from a font file through FreeType.
    void ConstructFreeType(const char* fileName, int pointSize, bool isBold, bool isItalic, int firstChar,
                           int lastChar);
    // The built-in font: metrics {x, y, width, height} for first..last on
    // the texture in `slot`.
    void ConstructDebug(const uint8_t (*metrics)[4], int firstChar, int lastChar, int slot);

    // Frees what the font owns and restores the defaults (character set and
    // antialias keep their values; the page entry pointer is not touched).
    void Reset();

    // ---- Glyphs ----------------------------------------------------------------------------
    // The glyph of a character, else the U+25AF box glyph, else none. A
    // FreeType glyph is rendered into the cache and stamped with the frame.
    FontGlyphRecord* FindGlyph(uint16_t ch);
    int GlyphAdvance(uint16_t ch);
    // Sum of the advances of a zero-terminated text (the scale not applied).
    int TextWidth(const uint16_t* text);

    const char* GetName() const { return name; }
    int GetSize() const { return size; }
    bool GetBold() const { return bold != 0; }
    bool GetItalic() const { return italic != 0; }
    int GetFirst() const { return first; }
    int GetLast() const { return last; }
    int GetHeight(const char* = nullptr) const { return height; }
    // The texture handle: the page entry's (Graphics_Texture.h), else the own slot.
    int64_t GetTexture() const;
    // The texture slot glyph images are drawn from: the page entry's page,
    // else the own texture; -1 for none.
    int DrawTexture() const;
    void CreateTexture();
    void FreeTexture();

    // ---- Drawing one line (Font_Draw.cpp); angles in degrees, engine colours ------------------
    void DrawGlyphs(float x, float y, const uint16_t* line, uint32_t colour, float alpha);
    void DrawGlyphsTransformed(float x, float y, const uint16_t* line, float xscale, float yscale, float angle,
                               uint32_t colour, float alpha);
    void DrawGlyphsColour(float x, float y, const uint16_t* line, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          float alpha);
    void DrawGlyphsTransformedColour(float x, float y, const uint16_t* line, float xscale, float yscale, float angle,
                                     uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);

private:
    // FreeType (Font_FreeType.cpp): reads the file, opens the face and makes
    // the glyph table, the cache page and the cache slots.
    void OpenFreeType();
    void ReleaseFreeType();
    void MakeCachePage();
    // Glyph records the font made itself (sprite, FreeType, built-in fonts).
    void AllocateOwnGlyphs(int count);
    void SortGlyphs();
    int FindIndex(uint16_t ch) const;

    FontGlyphRecord* m_ownGlyphs = nullptr;
    TexturePageEntry* m_ownEntry = nullptr;  // the built-in font's entry over its texture
};

// Length of a zero-terminated 16-bit text.
int UTF16_Length(const uint16_t* text);
