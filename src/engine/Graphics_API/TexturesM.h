#pragma once
// The device side of every texture: the record that owns the device texture,
// its render-target and depth surfaces, and the system-memory pixels or image
// file from which the device objects can be made again (at once, or on demand
// with "CreateTexturesOnDemand"). Also the stack of saved render targets.

#include <cstdint>

#include "Graphics_API/GraphicsDevice.h"

struct DeviceTexture {
    enum : uint32_t {
        RENDERED = 0x1,        // drawn into since the last resolve
        MIPS_GIVEN = 0x10,     // mip level count from the game data
        DEFERRED = 0x20,       // a game data page: decoded when first drawn, read or prefetched
        POOL_DEFAULT = 0x10000,
        POOL_MANAGED = 0x20000,
        RENDER_TARGET = 0x40000000,  // made as a render target (kept for on-demand creation)
    };
    int kind;
    int width, height;  // of the device texture (or of the image before on-demand creation)
    int mipLevels;
    uint32_t flags;
    GfxTexture* texture;
    GfxSurface* surface;
    GfxSurface* depth;
    void* systemBlock;
    uint32_t* systemPixels;
    const uint8_t* fileData;
    uint32_t fileSize;
    bool ownsFileData;
    DeviceTexture* next;
};

// What creation reports to its caller: the image's own (unscaled) size.
struct TextureImageInfo {
    int width, height, bits, mipLevels, kind, resourceType, fileFormat;
};

// Texture options.
extern bool g_TexturesOnDemand;     // "CreateTexturesOnDemand"
extern bool g_CompressTextures;     // "-compresstextures": image files become DXT5 pages where the device has the format
extern int g_TextureGlobalScale;    // texture_global_scale: 1, 2, 4, ...
extern uint64_t g_TextureChanges;   // texture changes on stage binds (statistics)
// Texture binds of the current frame (the debug overlay's FPS line zeroes it).
extern int32_t g_FrameTextureBinds;
extern DeviceTexture* g_DeviceTextures;  // all records, newest first

// The one rule of the global scale: an image decoded from image data is
// halved (2 x 2 box filter) while the scale allows, once, when its device
// texture is made; its coordinates stay in the image's own pixels.
void Texture_ScaledSize(int width, int height, int* outWidth, int* outHeight);

int Texture_MaxSize();
GfxFormat Texture_FormatOfKind(int kind);
DeviceTexture* DeviceTexture_Create(int width, int height, uint32_t flags, int kind);
DeviceTexture* DeviceTexture_CreateFromRaw(const void* pixels, int width, int height, TextureImageInfo* info);
// The data stay the caller's while the record lives (game data, built-in images).
DeviceTexture* DeviceTexture_CreateFromFileData(const uint8_t* data, uint32_t size, TextureImageInfo* info, int kind,
                                                int flag);
// A texture page of the game data. A PNG page is only measured now and
// decoded when it is first drawn, read back or prefetched, at the size the
// global scale gives it now; a flush releases its device texture, which the
// next use makes again. Other pages are made at once.
DeviceTexture* DeviceTexture_CreateDeferred(const uint8_t* data, uint32_t size, TextureImageInfo* info);
bool SetupD3DTexture(DeviceTexture* record);
void DeviceTexture_EnsureCreated(DeviceTexture* record);
// Makes the device texture of a record made on use (every record when
// textures are made on demand, and deferred pages) that has none yet.
void DeviceTexture_MakeOnUse(DeviceTexture* record);
void DeviceTexture_Prefetch(DeviceTexture* record);
bool DeviceTexture_Upload(DeviceTexture* record, int level, int width, int height, const void* pixels);
bool DeviceTexture_UpdateRegion(DeviceTexture* record, int x, int y, int width, int height);
void DeviceTexture_Resolve(DeviceTexture* record);
void DeviceTexture_SetStage(int stage, DeviceTexture* record);
void DeviceTexture_Evict(DeviceTexture* record);
void DeviceTexture_Free(DeviceTexture* record);
bool DeviceTexture_ReadPNGHeader(DeviceTexture* record);
void DeviceTexture_SetPoolFlag(DeviceTexture* record, int pool);
void TextureStage_SetCombiner(bool textured);

// Render-target stack: 8 levels of the surfaces bound in each usable slot.
constexpr int RenderTarget_MaxLevels = 8;
extern DeviceTexture* g_CurrentTargetTexture[4];
bool RenderTarget_Push();
bool RenderTarget_Pop();
void RenderTarget_PopAll();
bool RenderTarget_Set(int slot, DeviceTexture* record);
int RenderTarget_Depth();
bool RenderTarget_IsSaved(const DeviceTexture* record);
