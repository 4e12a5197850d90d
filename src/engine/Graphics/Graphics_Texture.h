#pragma once
// Texture pages (the TXTR chunk), texture page entries (the TPAG chunk) and
// the engine-wide texture list that hands out texture ids.

#include <cstddef>
#include <cstdint>

struct DeviceTexture;
class CBitmap32;

// Where one image sits on its texture page: eleven little-endian 16-bit
// fields, used in place inside the game data (at any address, hence packed).
// After loading, `page` holds the texture id of the page.
struct __attribute__((packed)) TexturePageEntry {
    int16_t sourceX, sourceY, sourceWidth, sourceHeight;
    int16_t targetX, targetY, targetWidth, targetHeight;
    int16_t boundingWidth, boundingHeight;
    int16_t page;
};
static_assert(sizeof(TexturePageEntry) == 22, "texture page entries are 22 bytes");

struct TextureSlot {
    DeviceTexture* device;
    int16_t width, height;
    float texelWidth, texelHeight;
    uint8_t inUse;
};

extern TextureSlot** g_TextureList;
extern int g_TextureCount;
// Advanced whenever the whole list is dropped: a slot id kept from before
// names nothing (or another texture) afterwards.
extern uint32_t g_TextureListGeneration;

int Texture_AllocSlot();
int Texture_CreateBlank(int width, int height, bool renderTarget, bool mipmapped, int format);
int Texture_WrapDevice(DeviceTexture* device, int width, int height);
int Texture_CreateFromPixels(int width, int height, const void* data, uint32_t size);
int Texture_CreateFromChunk(const uint8_t* data, uint32_t size, int flag);
int Texture_FromBitmap32(const CBitmap32* bitmap);
int Texture_CreateFromAlpha(int width, int height, const uint8_t* coverage);
bool Texture_IsValid(int id);
DeviceTexture* Texture_GetDevice(int id);
TextureSlot* Texture_GetSlot(int id);  // null unless valid
float Texture_GetWidthFraction(int id);
float Texture_GetHeightFraction(int id);
void Texture_Preload(int id);
void Texture_SetPriority(int id, int priority);
void Texture_Free(int id);
void Texture_FreeAll();
// At the game's end, while the device is there: every texture and the
// page tables go (a game started again in this process makes its own).
void Texture_Shutdown();
void TextureList_Clear();
void Texture_EvictAll();
// Surfaces get depth with their render targets (surface_depth_disable).
extern bool g_SurfaceDepth;

// Makes the textures of the texture pages that the game data's TXTR chunk
// gave (Runner_TexturePages) and rewrites each TPAG entry's page field to its
// page's texture id. Run by the TXTR reader that Graphics_Init registers.
bool Graphics_LoadTexturePages();
void Graphics_RegisterChunkReaders();
// The TPAG entries, in order (null for empty slots).
extern TexturePageEntry** g_TPageEntries;
extern int g_TPageEntryCount;
// Texture ids of the TXTR pages, in order.
extern int* g_TPageTextureIds;
extern int g_TPageCount;
void GameData_FreeTextures();

// Texture values as scripts hold them: -1 (none), a texture id, or a handle
// of a texture page entry. Handles are looked up in a table, never turned
// back into pointers.
constexpr int64_t TexturePageEntry_HandleBase = 0x40000000;
int64_t TexturePageEntry_ToHandle(TexturePageEntry* entry);
TexturePageEntry* TexturePageEntry_FromHandle(int64_t handle);
// Frees an entry its owner made (null is fine); its handle then names
// nothing, whatever a script kept of it.
void TexturePageEntry_Free(TexturePageEntry* entry);
// Where an entry's image lies on its page, copied when a primitive list
// begins: its vertices may follow after the entry itself has gone (a
// deleted background, a game's end). Unmapped without an entry.
struct TexturePagePlace {
    bool mapped = false;
    float targetWidth = 0, targetHeight = 0, sourceX = 0, sourceY = 0;
};
inline TexturePagePlace TexturePagePlace_Of(const TexturePageEntry* e) {
    if (!e) return {};
    return {true, float(e->targetWidth), float(e->targetHeight), float(e->sourceX), float(e->sourceY)};
}
// What a script's texture value draws with: false for an unknown value
// (callers then draw untextured or report their error). A page entry also
// gives its entry.
bool Texture_ResolveScriptValue(int64_t value, DeviceTexture** device, TexturePageEntry** entry);
