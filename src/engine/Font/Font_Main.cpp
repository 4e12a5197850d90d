/*
 * Keeps the game's fonts in one indexed list, filled from the FONT chunk and then extended or
 * changed by the add, replace and delete functions. Loading checks each record's bounds before
 * CFontKS reads it, and keeps a pointer to the character map inside the chunk, from which
 * Font_AddSprite later takes its characters. The sprite functions that start from a number first
 * build a UTF-8 text with one character per frame, then share the construction used by those given
 * a text. Fonts made from files depend on the single FreeType library held here, so it is closed
 * only after the fonts are gone.
 */
#include "Font/Font_Main.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <string>

#include "Code/Console.h"
#include "Core/AssetSlots.h"
#include "Core/GameData.h"
#include "Core/TexturePages.h"
#include "Font/Font_Class.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Support/UTF8.h"

namespace {

constexpr uint32_t kFontRecordSize = 44;
constexpr uint32_t kMapBytes = 512;  // the character map: 256 u16 at the chunk's end

constinit AssetList<CFontKS> g_Fonts("__newfont");
FT_Library g_Library = nullptr;
const uint8_t* g_CharacterMap = nullptr;
bool g_AddAntialias = true;

// The map pointer leads into the loaded chunk, so it is dropped together with the fonts; until the
// next load MapEntry answers "?".
void FreeAll() {
    g_Fonts.Clear();
    g_CharacterMap = nullptr;
}

uint16_t MapEntry(int i) {
    // Past the map's 256 entries a frame takes "?", as the map's upper entries do.
    if (!g_CharacterMap || i < 0 || i > 255) return '?';
    // Entry 65 lies at bytes 130 and 131. Copying the bytes avoids reading a 16-bit value from an
    // address that may not be aligned.
    uint16_t code;
    std::memcpy(&code, g_CharacterMap + 2 * i, 2);
    return code;
}

// A missing sprite counts as having no frames, which gives an empty character text.
int FrameCount(int sprite) {
    const CSprite* s = Sprite_Get(sprite);
    return s ? s->frame_count : 0;
}

// One character per frame: code(i) for frame i, as UTF-8.
template <typename Code>
std::string FrameCharacters(int sprite, Code code) {
    std::string text;
    for (int i = 0, n = FrameCount(sprite); i < n; ++i) UTF8_Append(text, code(i));
    return text;
}

CFontKS* NewSpriteFont(int sprite, const char* characters, bool proportional, int separation) {
    auto* font = new CFontKS;
    font->ConstructFromSprite(sprite, characters, proportional, separation);
    return font;
}

// Takes ownership of the font either way: it goes into the list, or is deleted when the index is
// out of range.
bool ReplaceFont(int index, CFontKS* font) {
    if (!g_Fonts.InRange(index)) {
        delete font;
        return false;
    }
    g_Fonts.Put(index, font);
    return true;
}

}  // namespace

void Font_Init() {
    // The faces belong to the library: the fonts go first.
    FreeAll();
    if (g_Library) FT_Done_FreeType(g_Library);
    g_Library = nullptr;
    FT_Error error = FT_Init_FreeType(&g_Library);
    if (error != 0) {
        g_OutputConsole.Output("Error while initialising FreeType %d\n", error);
        g_Library = nullptr;
    }
}

bool Font_LoadChunk(const GameDataChunk& chunk) {
    FreeAll();
    const GameDataView& block = chunk.block;
    uint32_t count = 0;
    // Besides rejecting chunks under 516 bytes, this keeps the unsigned subtractions below from
    // wrapping.
    if (chunk.size < 4 + kMapBytes) return GameData_Fail("%u bytes hold no font list and character map", chunk.size);
    const uint32_t mapStart = chunk.End() - kMapBytes;
    if (!block.U32(chunk.offset, &count)) return false;
    // Dividing the room avoids overflow: 4 * count would wrap to 0 for a count of 0x40000000. A
    // chunk at offset 1000 whose map starts at 2488 has room for 1484 / 4 = 371 offsets.
    if (count > (mapStart - chunk.offset - 4) / 4) {
        return GameData_Fail("%u font offsets run into the character map", count);
    }
    const uint32_t recordsStart = chunk.offset + 4 + 4 * count;
    std::vector<uint32_t> entries = GameData_TexturePageEntryOffsets(block);

    g_Fonts.Resize(static_cast<int>(count));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = block.Entry(chunk.offset, i);
        // A zero offset leaves the slot empty but still uses up its index, so the fonts after it
        // keep their numbers.
        if (record == 0) continue;
        const char* name = nullptr;
        uint32_t entry = 0;
        // The second test must precede the subtraction, which would wrap for a record past the
        // map. With the map at 2488 the last accepted record starts at 2444.
        if (record < recordsStart || record > mapStart || mapStart - record < kFontRecordSize) {
            FreeAll();
            return GameData_Fail("font %u at offset %u runs into the character map", i, record);
        }
        if (!block.StringAt(record, &name) || !block.U32(record + 28, &entry)) {
            FreeAll();
            return false;
        }
        if (entry != 0 && !std::binary_search(entries.begin(), entries.end(), entry)) {
            FreeAll();
            return GameData_Fail("font %u names a texture page entry at offset %u that TPAG does not hold", i, entry);
        }
        auto* font = new CFontKS;
        // Listed before it is read, so that FreeAll also deletes a font whose record turns out to
        // be bad.
        g_Fonts.Put(i, font);
        auto* page = entry ? reinterpret_cast<TexturePageEntry*>(block.At(entry)) : nullptr;
        if (!font->LoadFromChunk(block, record, recordsStart, mapStart, page)) {
            FreeAll();
            return false;
        }
        g_Fonts.SetName(i, name);
    }
    g_CharacterMap = block.At(mapStart);
    return true;
}

void Font_RegisterChunkReader() { GameData_RegisterChunk("FONT", Font_LoadChunk, Font_Init); }

int Font_Count() { return g_Fonts.Count(); }
bool Font_Exists(int index) { return g_Fonts.Exists(index); }
CFontKS* Font_Get(int index) { return g_Fonts.Get(index); }
const char* Font_GetName(int index) { return g_Fonts.NameOrUndefined(index); }
int Font_Find(const char* name) { return g_Fonts.Find(name); }

int Font_Add(const char* fileName, int size, bool bold, bool italic, int first, int last) {
    auto* font = new CFontKS;
    int index = g_Fonts.Append(font);
    // An unreadable file is reported on the console only; the index is returned all the same and
    // names a font without glyphs.
    font->ConstructFreeType(fileName, size, bold, italic, first, last);
    return index;
}

int Font_AddSprite(int sprite, int first, bool proportional, int separation) {
    // The unsigned sum wraps where a signed one would overflow. With first 250 and 10 frames, six
    // characters come from the map and the last four are "?".
    std::string text = FrameCharacters(sprite, [&](int i) { return MapEntry(int(uint32_t(first) + uint32_t(i))); });
    return g_Fonts.Append(NewSpriteFont(sprite, text.c_str(), proportional, separation));
}

int Font_AddSpriteExt(int sprite, const char* characters, bool proportional, int separation) {
    return g_Fonts.Append(NewSpriteFont(sprite, characters, proportional, separation));
}

bool Font_ReplaceSprite(int index, int sprite, int first, bool proportional, int separation) {
    if (!g_Fonts.InRange(index)) return false;
    // The codes are used directly, without the character map: first 48 with 10 frames gives
    // "0123456789".
    std::string text = FrameCharacters(sprite, [&](int i) { return uint32_t(first) + uint32_t(i); });
    return ReplaceFont(index, NewSpriteFont(sprite, text.c_str(), proportional, separation));
}

bool Font_ReplaceSpriteExt(int index, int sprite, const char* characters, bool proportional, int separation) {
    if (!g_Fonts.InRange(index)) return false;
    return ReplaceFont(index, NewSpriteFont(sprite, characters, proportional, separation));
}

bool Font_Delete(int index) { return g_Fonts.Delete(index); }
void Font_CreateAllTextures() { g_Fonts.ForEach([](CFontKS* font) { font->CreateTexture(); }); }
void Font_FreeAllTextures() { g_Fonts.ForEach([](CFontKS* font) { font->FreeTexture(); }); }

void Font_Shutdown() {
    // Textures are released while the fonts that refer to them still exist.
    Font_FreeAllTextures();
    FreeAll();
    if (g_Library) FT_Done_FreeType(g_Library);
    g_Library = nullptr;
}

FT_Library Font_FreeTypeLibrary() { return g_Library; }
bool Font_AddAntialias() { return g_AddAntialias; }
void Font_SetAddAntialias(bool on) { g_AddAntialias = on; }
