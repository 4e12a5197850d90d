#include "Font/Font_Class.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Core/GameDataView.h"
#include "Graphics/DebugOverlay.h"
#include "Graphics/Graphics_Texture.h"
#include "Platform/MemoryManager.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Support/UTF8.h"

namespace {

constexpr uint32_t kRecordSize = 44;  // the fixed fields, then the glyph offsets
constexpr uint32_t kGlyphSize = sizeof(FontGlyphRecord);

}  // namespace

int UTF16_Length(const uint16_t* text) {
    int n = 0;
    if (text)
        while (text[n] != 0) ++n;
    return n;
}

CFontKS::CFontKS() { Reset(); }

CFontKS::~CFontKS() {
    Reset();
    cache.Clear();
    TexturePageEntry_Free(m_ownEntry);
}

void CFontKS::Reset() {
    MemFree(name);
    name = nullptr;
    scale_x = scale_y = 1;
    size = 12;
    bold = italic = 0;
    first = 32;
    last = 128;
    texel_offset = 0;
    sprite = -1;
    ReleaseFreeType();
    MemFree(font_data);
    font_data = nullptr;
    font_data_size = 0;
    MemFree(glyphs);
    glyphs = nullptr;
    glyph_count = 0;
    MemFree(m_ownGlyphs);
    m_ownGlyphs = nullptr;
    MemFree(cache_slots);
    cache_slots = nullptr;
    FreeTexture();
    MemFree(coverage);
    coverage = nullptr;
    coverage_length = 0;
    bitmap_width = bitmap_height = 0;
    height = 0;
}

void CFontKS::AllocateOwnGlyphs(int count) {
    glyph_count = count;
    m_ownGlyphs = static_cast<FontGlyphRecord*>(MemAlloc(sizeof(FontGlyphRecord) * (count > 0 ? count : 1)));
    glyphs = static_cast<FontGlyphRecord**>(MemAlloc(sizeof(FontGlyphRecord*) * (count > 0 ? count : 1)));
    for (int i = 0; i < count; ++i) glyphs[i] = &m_ownGlyphs[i];
}

// The lookup is a binary search: records out of order are put in order
// (the table of pointers, never the records in the game data).
void CFontKS::SortGlyphs() {
    std::stable_sort(glyphs, glyphs + glyph_count,
                     [](const FontGlyphRecord* a, const FontGlyphRecord* b) { return a->code < b->code; });
}

bool CFontKS::LoadFromChunk(const GameDataView& block, uint32_t record, uint32_t recordsStart, uint32_t recordsEnd,
                            TexturePageEntry* entry) {
    Reset();
    if (record < recordsStart || record > recordsEnd || recordsEnd - record < kRecordSize) {
        return GameData_Fail("font record at offset %u runs past the font records", record);
    }
    const char* faceName = nullptr;
    int32_t points = 0, lastChar = 0;
    uint32_t boldWord = 0, italicWord = 0, packed = 0, count = 0;
    if (!block.StringAt(record + 4, &faceName) || !block.I32(record + 8, &points) ||
        !block.U32(record + 12, &boldWord) || !block.U32(record + 16, &italicWord) ||
        !block.U32(record + 20, &packed) || !block.I32(record + 24, &lastChar) ||
        !block.F32(record + 32, &scale_x) || !block.F32(record + 36, &scale_y) || !block.U32(record + 40, &count)) {
        return false;
    }
    if (count > (recordsEnd - record - kRecordSize) / 4) {
        return GameData_Fail("font record at offset %u: %u glyph offsets run past the font records", record, count);
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t glyph = block.Entry(record + 40, i);
        if (glyph < recordsStart || glyph > recordsEnd || recordsEnd - glyph < kGlyphSize) {
            return GameData_Fail("font record at offset %u: glyph %u at offset %u runs past the font records", record,
                                 i, glyph);
        }
    }

    page_entry = entry;
    size = points;
    bold = boldWord != 0;
    italic = italicWord != 0;
    first = static_cast<int32_t>(packed & 0xFFFF);
    if ((packed >> 16) & 0xFF) charset = static_cast<int32_t>((packed >> 16) & 0xFF);
    if (packed >> 24) antialias = static_cast<int32_t>(packed >> 24) - 1;
    last = lastChar;
    bitmap_width = entry ? entry->sourceWidth : 0;
    bitmap_height = entry ? entry->sourceHeight : 0;

    glyph_count = static_cast<int32_t>(count);
    glyphs = static_cast<FontGlyphRecord**>(MemAlloc(sizeof(FontGlyphRecord*) * (count > 0 ? count : 1)));
    for (uint32_t i = 0; i < count; ++i) {
        glyphs[i] = reinterpret_cast<FontGlyphRecord*>(block.At(block.Entry(record + 40, i)));
        height = std::max<int32_t>(height, glyphs[i]->height);
    }
    SortGlyphs();
    name = String_Duplicate(faceName);
    return true;
}

void CFontKS::ConstructFromSprite(int spriteIndex, const char* characters, bool proportional, int separation) {
    Reset();
    const CSprite* s = Sprite_Get(spriteIndex);
    if (!s) return;
    sprite = spriteIndex;
    std::vector<uint16_t> chars;
    for (const char* p = characters; p && *p;) chars.push_back(UTF8_NextChar(p));
    // A space among the characters counts even when it lies past the frames.
    bool hasSpace = std::find(chars.begin(), chars.end(), uint16_t{32}) != chars.end();
    int count = std::min(static_cast<int>(chars.size()), s->frame_count);
    AllocateOwnGlyphs(count + (hasSpace ? 0 : 1));
    int widest = 0;
    bool anyLetter = false;
    for (int j = 0; j < glyph_count; ++j) {
        FontGlyphRecord& g = m_ownGlyphs[j];
        g = FontGlyphRecord{};
        g.code = j < count ? chars[j] : 32;
        g.width = static_cast<int16_t>(j);  // the frame
        g.height = static_cast<int16_t>(s->height);
        int left = 0, right = s->width;
        if (proportional && j < s->frame_count) {
            if (s->entries && s->entries[j]) {
                left = s->entries[j]->targetX;
                right = left + s->entries[j]->targetWidth;
            } else {
                int32_t box[4];  // inclusive; a frame without a visible pixel has none
                s->GetFrameBounds(j, box);
                left = box[2] >= box[0] ? box[0] : 0;
                right = box[2] >= box[0] ? box[2] + 1 : 0;
            }
        }
        g.offset = static_cast<int16_t>(-left);
        g.shift = static_cast<int16_t>(int64_t(right) - left + separation);  // any separation a script gives
        height = std::max<int32_t>(height, s->height);
        if (g.code != 32) {
            widest = anyLetter ? std::max(widest, static_cast<int>(g.shift)) : g.shift;
            anyLetter = true;
        }
    }
    // The added space is as wide as the widest character; without any, as
    // wide as the sprite.
    if (!hasSpace) m_ownGlyphs[count].shift = static_cast<int16_t>(anyLetter ? widest : int64_t(s->width) + separation);
    SortGlyphs();
    first = glyph_count > 0 ? glyphs[0]->code : 32;
    last = first + glyph_count;
}

void CFontKS::ConstructDebug(const uint8_t (*metrics)[4], int firstChar, int lastChar, int slot) {
    Reset();
    name = String_Duplicate("debug");
    size = 10;
    charset = 0;
    antialias = 3;
    first = firstChar;
    last = lastChar;
    texel_offset = 0.5f;
    AllocateOwnGlyphs(lastChar - firstChar + 1);
    for (int i = 0; i < glyph_count; ++i) {
        FontGlyphRecord& g = m_ownGlyphs[i];
        g = FontGlyphRecord{};
        g.code = static_cast<uint16_t>(firstChar + i);
        g.x = metrics[i][0];
        g.y = metrics[i][1];
        g.width = g.shift = metrics[i][2];
        g.height = metrics[i][3];
        height = std::max<int32_t>(height, g.height);
    }
    if (!m_ownEntry) m_ownEntry = static_cast<TexturePageEntry*>(MemAlloc(sizeof(TexturePageEntry)));
    *m_ownEntry = TexturePageEntry{0, 0, 256, 128, 0, 0, 256, 128, 256, 128, static_cast<int16_t>(slot)};
    page_entry = m_ownEntry;
}

int CFontKS::FindIndex(uint16_t ch) const {
    int lo = 0, hi = glyph_count - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        uint16_t code = glyphs[mid]->code;
        if (code == ch) return mid;
        if (code < ch) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

FontGlyphRecord* CFontKS::FindGlyph(uint16_t ch) {
    int i = FindIndex(ch);
    if (i < 0 && ch != kFontBoxGlyph) i = FindIndex(kFontBoxGlyph);
    if (i < 0) return nullptr;
    FontGlyphRecord* g = glyphs[i];
    if (cache_slots) {
        if (g->x == -1 && g->y == -1) cache_slots[i] = cache.TakeCell(g, FrameCounter, antialias != 0);
        if (cache_slots[i]) cache_slots[i]->lastUse = FrameCounter;
    }
    return g;
}

int CFontKS::GlyphAdvance(uint16_t ch) {
    FontGlyphRecord* g = FindGlyph(ch);
    return g ? g->shift : 0;
}

int CFontKS::TextWidth(const uint16_t* text) {
    int width = 0;
    if (text)
        for (; *text; ++text) width += GlyphAdvance(*text);
    return width;
}

int64_t CFontKS::GetTexture() const { return page_entry ? TexturePageEntry_ToHandle(page_entry) : texture; }

int CFontKS::DrawTexture() const {
    int slot = page_entry ? page_entry->page : texture;
    return Texture_IsValid(slot) ? slot : -1;
}

void CFontKS::CreateTexture() {
    FreeTexture();
    // A FreeType font's texture is its cache page: it gets a new one.
    if (cache.face && cache_slots) {
        MakeCachePage();
        return;
    }
    if (sprite >= 0 || name == nullptr || name[0] == 0) return;
    texture = Texture_CreateFromAlpha(bitmap_width, bitmap_height, coverage);
}

void CFontKS::FreeTexture() {
    if (texture == -1) return;
    // The cache page goes with the slot: its cells forget their glyphs.
    if (texture == cache.pageSlot) cache.ForgetPage();
    Texture_Free(texture);
    texture = -1;
}
