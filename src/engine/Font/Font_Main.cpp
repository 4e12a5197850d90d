#include "Font/Font_Main.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Font/Font_Class.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_Form.h"
#include "Runner/Runner_TexturePages.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Support/UTF8.h"

namespace {

constexpr uint32_t kRecordSize = 44;
constexpr uint32_t kMapBytes = 512;  // the character map: 256 u16 at the chunk's end

// Parallel arrays by slot; an empty slot has neither font nor name.
CFontKS** g_Fonts = nullptr;
char** g_Names = nullptr;
int g_Count = 0;
int g_Capacity = 0;
FT_Library g_Library = nullptr;
const uint8_t* g_CharacterMap = nullptr;
bool g_AddAntialias = true;

void FreeAll() {
    for (int i = 0; i < g_Count; ++i) {
        delete g_Fonts[i];
        MemFree(g_Names[i]);
    }
    MemFree(g_Fonts);
    MemFree(g_Names);
    g_Fonts = nullptr;
    g_Names = nullptr;
    g_Count = g_Capacity = 0;
    g_CharacterMap = nullptr;
}

void Reserve(int capacity) {
    if (capacity <= g_Capacity) return;
    g_Fonts = static_cast<CFontKS**>(MemRealloc(g_Fonts, sizeof(CFontKS*) * capacity));
    g_Names = static_cast<char**>(MemRealloc(g_Names, sizeof(char*) * capacity));
    for (int i = g_Capacity; i < capacity; ++i) g_Fonts[i] = nullptr, g_Names[i] = nullptr;
    g_Capacity = capacity;
}

// A new slot at the end, named "__newfont<index>".
int Append(CFontKS* font) {
    if (g_Count == g_Capacity) Reserve(g_Count + 5);
    int index = g_Count++;
    char name[256];
    std::snprintf(name, sizeof name, "__newfont%d", index);
    g_Fonts[index] = font;
    g_Names[index] = String_Duplicate(name);
    return index;
}

uint16_t MapEntry(int i) {
    // Past the map's 256 entries a frame takes "?", as the map's upper entries do.
    if (!g_CharacterMap || i < 0 || i > 255) return '?';
    uint16_t code;
    std::memcpy(&code, g_CharacterMap + 2 * i, 2);
    return code;
}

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

bool ReplaceFont(int index, CFontKS* font) {
    if (index < 0 || index >= g_Count) {
        delete font;
        return false;
    }
    delete g_Fonts[index];
    g_Fonts[index] = font;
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
    if (chunk.size < 4 + kMapBytes) return GameData_Fail("%u bytes hold no font list and character map", chunk.size);
    const uint32_t mapStart = chunk.End() - kMapBytes;
    if (!block.U32(chunk.offset, &count)) return false;
    if (count > (mapStart - chunk.offset - 4) / 4) {
        return GameData_Fail("%u font offsets run into the character map", count);
    }
    const uint32_t recordsStart = chunk.offset + 4 + 4 * count;
    std::vector<uint32_t> entries = GameData_TexturePageEntryOffsets(block);

    Reserve(static_cast<int>(count));
    g_Count = static_cast<int>(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = block.Entry(chunk.offset, i);
        if (record == 0) continue;
        const char* name = nullptr;
        uint32_t entry = 0;
        if (record < recordsStart || record > mapStart || mapStart - record < kRecordSize) {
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
        g_Fonts[i] = font;
        auto* page = entry ? reinterpret_cast<TexturePageEntry*>(block.At(entry)) : nullptr;
        if (!font->LoadFromChunk(block, record, recordsStart, mapStart, page)) {
            FreeAll();
            return false;
        }
        g_Names[i] = String_Duplicate(name);
    }
    g_CharacterMap = block.At(mapStart);
    return true;
}

void Font_RegisterChunkReader() { GameData_RegisterChunk("FONT", Font_LoadChunk, Font_Init); }

int Font_Count() { return g_Count; }
bool Font_Exists(int index) { return index >= 0 && index < g_Count && g_Fonts[index]; }
CFontKS* Font_Get(int index) { return Font_Exists(index) ? g_Fonts[index] : nullptr; }

const char* Font_GetName(int index) {
    return Font_Exists(index) && g_Names[index] ? g_Names[index] : "<undefined>";
}

int Font_Find(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < g_Count; ++i) {
        if (g_Fonts[i] && g_Names[i] && std::strcmp(g_Names[i], name) == 0) return i;
    }
    return -1;
}

int Font_Add(const char* fileName, int size, bool bold, bool italic, int first, int last) {
    auto* font = new CFontKS;
    int index = Append(font);
    font->ConstructFreeType(fileName, size, bold, italic, first, last);
    return index;
}

int Font_AddSprite(int sprite, int first, bool proportional, int separation) {
    std::string text = FrameCharacters(sprite, [&](int i) { return MapEntry(first + i); });
    return Append(NewSpriteFont(sprite, text.c_str(), proportional, separation));
}

int Font_AddSpriteExt(int sprite, const char* characters, bool proportional, int separation) {
    return Append(NewSpriteFont(sprite, characters, proportional, separation));
}

bool Font_ReplaceSprite(int index, int sprite, int first, bool proportional, int separation) {
    if (index < 0 || index >= g_Count) return false;
    std::string text = FrameCharacters(sprite, [&](int i) { return static_cast<uint32_t>(first + i); });
    return ReplaceFont(index, NewSpriteFont(sprite, text.c_str(), proportional, separation));
}

bool Font_ReplaceSpriteExt(int index, int sprite, const char* characters, bool proportional, int separation) {
    if (index < 0 || index >= g_Count) return false;
    return ReplaceFont(index, NewSpriteFont(sprite, characters, proportional, separation));
}

bool Font_Delete(int index) {
    if (!Font_Exists(index)) return false;
    delete g_Fonts[index];
    g_Fonts[index] = nullptr;
    MemFree(g_Names[index]);
    g_Names[index] = nullptr;
    return true;
}

void Font_CreateAllTextures() {
    for (int i = 0; i < g_Count; ++i)
        if (g_Fonts[i]) g_Fonts[i]->CreateTexture();
}

void Font_FreeAllTextures() {
    for (int i = 0; i < g_Count; ++i)
        if (g_Fonts[i]) g_Fonts[i]->FreeTexture();
}

void Font_Shutdown() {
    Font_FreeAllTextures();
    FreeAll();
    if (g_Library) FT_Done_FreeType(g_Library);
    g_Library = nullptr;
}

FT_Library Font_FreeTypeLibrary() { return g_Library; }
bool Font_AddAntialias() { return g_AddAntialias; }
void Font_SetAddAntialias(bool on) { g_AddAntialias = on; }
