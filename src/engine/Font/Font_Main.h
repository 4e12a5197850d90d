#pragma once
// The fonts of the running game, by index: those of the game data's FONT
// chunk and those that scripts add. Indices never move: a deleted font
// leaves its slot empty, and a new font always takes the next index.
// The module also starts FreeType, which fonts added from files use.

#include <cstdint>

class CFontKS;
struct GameDataChunk;
typedef struct FT_LibraryRec_* FT_Library;

// Starts FreeType and deletes every font (run before every load of the
// game data).
void Font_Init();
bool Font_LoadChunk(const GameDataChunk& chunk);
void Font_RegisterChunkReader();

int Font_Count();
bool Font_Exists(int index);
CFontKS* Font_Get(int index);                 // null out of range or for an empty slot
const char* Font_GetName(int index);          // "<undefined>" then
int Font_Find(const char* name);              // exact text, case counted; -1 when none

int Font_Add(const char* fileName, int size, bool bold, bool italic, int first, int last);
// A sprite font whose characters come from the game data's character map,
// from entry `first` on, one per frame of the sprite.
int Font_AddSprite(int sprite, int first, bool proportional, int separation);
int Font_AddSpriteExt(int sprite, const char* characters, bool proportional, int separation);
// The character codes first, first + 1, ... one per frame of the sprite.
bool Font_ReplaceSprite(int index, int sprite, int first, bool proportional, int separation);
bool Font_ReplaceSpriteExt(int index, int sprite, const char* characters, bool proportional, int separation);
bool Font_Delete(int index);

void Font_CreateAllTextures();
void Font_FreeAllTextures();
void Font_Shutdown();

// The FreeType library of the fonts added from files; null when it could
// not start.
FT_Library Font_FreeTypeLibrary();
// Whether fonts added from now on render their glyphs with grey levels
// (font_add_enable_aa); on at start.
bool Font_AddAntialias();
void Font_SetAddAntialias(bool on);
