#pragma once
// The backgrounds of the running game, by index: those of the game data's
// BGND chunk and those that scripts add. Indices never move: a deleted
// background leaves its slot empty, and a new one always takes the next
// index. Names are looked up by scanning the list.

#include <cstdint>

class CBackgroundClass;
struct GameDataChunk;
class HTTP_REQ_CONTEXT;
struct TilesetInfo;

// Deletes every background and name (run before every load of the game data).
void Background_Init();
bool Background_LoadChunk(const GameDataChunk& chunk);
void Background_RegisterChunkReader();
// Textures and own entries of every background (the graphics start).
void Background_CreateAllTextures();

int Background_Count();
bool Background_Exists(int index);
CBackgroundClass* Background_Get(int index);       // null out of range or for an empty slot
const char* Background_GetName(int index);         // "<undefined>" then
int Background_Find(const char* name);             // the lowest index; exact text; -1 when none
// A background seen as a tile set (its version-2 words); false when the
// index names none.
bool Background_Tileset(int index, TilesetInfo* out);

// A file (save area first, then the program's bundle) or an http/https URL
// (downloaded; Image Loaded event 60 when it arrives): the new index, -1 on failure.
int Background_Add(const char* path, bool transparent, bool smooth, bool preload);
int Background_AddEmpty();
int Background_AppendSlot();
// True when a file was loaded into the slot; false for a URL or on failure.
bool Background_Replace(int index, const char* path, bool transparent, bool smooth, bool preload);
int Background_Duplicate(int index);
bool Background_Assign(int target, int source);
bool Background_Delete(int index);
void Background_FreeAll();
void Background_Shutdown();

int32_t Background_OnImageLoaded(HTTP_REQ_CONTEXT* request, void* loadRequest, int32_t* mapId);
void Background_FreeRequestData(HTTP_REQ_CONTEXT* request);
