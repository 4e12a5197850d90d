#pragma once
// The sprites of the game by index: read from the game data's SPRT chunk,
// looked up by index and by name, and added, replaced, copied and deleted
// while the game runs. Slots never shift: a deleted sprite leaves its slot
// empty, new sprites are appended and named "__newsprite<index>". Images
// named by an http or https URL download in the background; the sprite is
// filled in a later step and the Image Loaded event (Other 60) is raised
// with {"filename", "id", "http_status", "status"} in async_load.

#include <cstdint>

class CSprite;
class HTTP_REQ_CONTEXT;
struct GameDataChunk;

// The user data of a sprite download.
struct SpriteLoadRequest {
    int32_t index;
    int32_t frames;
    int32_t xorigin, yorigin;
    uint32_t flags;  // 1 precise, 2 transparent, 4 smooth, 8 preload
};

// Deletes every sprite and name; run before the chunk is read.
void Sprite_Init();
// The SPRT chunk reader (registered by Sprite_RegisterChunkReader).
bool Sprite_LoadChunk(const GameDataChunk& chunk);
// Registers the SPRT reader with the game data walk, the start-up and
// shutdown steps and the name lookup of constants.
void Sprite_RegisterChunkReader();

int Sprite_Count();
bool Sprite_Exists(int index);
CSprite* Sprite_Get(int index);
const char* Sprite_GetName(int index);
int Sprite_Find(const char* name);

int Sprite_Add(const char* path, int frames, bool precise, bool transparent, bool smooth, bool preload, int xorigin,
               int yorigin);
int Sprite_AddEmpty();
bool Sprite_Replace(int index, const char* path, int frames, bool precise, bool transparent, bool smooth,
                    bool preload, int xorigin, int yorigin);
int Sprite_Duplicate(int index);
bool Sprite_Assign(int target, int source);
bool Sprite_Delete(int index);

// Textures and own entries of every sprite that holds frame images (at
// graphics start).
void Sprite_PrepareAll();
// Frees names, textures and sprites at the end of the game.
void Sprite_Shutdown();
// Deletes every sprite and name (Sprite_Init does no more).
void Sprite_DeleteAll();

// The completion and clean-up of a sprite download (main thread).
int32_t Sprite_OnImageLoaded(HTTP_REQ_CONTEXT* request, void* loadRequest, int32_t* mapId);
void Sprite_FreeRequestData(HTTP_REQ_CONTEXT* request);
