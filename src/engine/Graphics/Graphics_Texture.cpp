/*
 * Keeps the engine-wide list that maps small integer ids to device textures, and builds the tables
 * that tie texture page entries to those ids. The creating functions make a device texture, take a
 * slot from Texture_AllocSlot and have FillSlot record the sizes; lookups go through
 * Texture_IsValid. Loading the TXTR chunk makes one texture per page, then rewrites the page field
 * of the entries in place, so drawing code can go from an entry straight to a slot. Scripts see
 * either ids or entry handles, and Texture_ResolveScriptValue turns both back into a device
 * texture.
 */
#include "Graphics/Graphics_Texture.h"

#include <cstring>

#include "Core/GameData.h"
#include "Core/TexturePages.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/TexturesM.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"

TextureSlot** g_TextureList = nullptr;
int g_TextureCount = 0;
uint32_t g_TextureListGeneration = 0;
bool g_SurfaceDepth = true;
TexturePageEntry** g_TPageEntries = nullptr;
int g_TPageEntryCount = 0;
int* g_TPageTextureIds = nullptr;
int g_TPageCount = 0;

namespace {

// The position in this table is the handle: index i stands for TexturePageEntry_HandleBase + i.
// Positions must therefore never shift while a script may hold a handle.
TexturePageEntry** g_handles = nullptr;
int g_handleCount = 0;

// Marks the slot as taken, so it must follow Texture_AllocSlot before another slot is asked for.
// The texel size is one over the device's size, which may differ from width and height. A null
// device still takes the slot, with a texel size of 1.
void FillSlot(int id, DeviceTexture* device, int width, int height, int texelW, int texelH) {
    TextureSlot* s = g_TextureList[id];
    s->device = device;
    s->width = static_cast<int16_t>(width);
    s->height = static_cast<int16_t>(height);
    s->texelWidth = device && texelW > 0 ? 1.0f / static_cast<float>(texelW) : 1.0f;
    s->texelHeight = device && texelH > 0 ? 1.0f / static_cast<float>(texelH) : 1.0f;
    s->inUse = 1;
}

}  // namespace

// Reuses the lowest free id before growing the list by one. The list holds pointers, so growing it
// moves the array but not the slots, and a TextureSlot pointer stays good across the call.
int Texture_AllocSlot() {
    for (int i = 0; i < g_TextureCount; ++i)
        if (!g_TextureList[i]->inUse) return i;
    g_TextureList = static_cast<TextureSlot**>(MemRealloc(g_TextureList, sizeof(TextureSlot*) * (g_TextureCount + 1)));
    g_TextureList[g_TextureCount] = static_cast<TextureSlot*>(MemAlloc(sizeof(TextureSlot)));
    return g_TextureCount++;
}

int Texture_CreateBlank(int width, int height, bool renderTarget, bool mipmapped, int format) {
    int kind = format == 1 ? 12 : format == 2 ? 13 : 6;
    uint32_t flags = 0;
    // Mipmaps and depth count only for render targets: with both, the flags are 10 | 4 = 14, and a
    // plain texture has 0 whatever mipmapped says.
    if (renderTarget) flags = (mipmapped ? 10 : 2) | (g_SurfaceDepth ? 4 : 0);
    DeviceTexture* device = DeviceTexture_Create(width, height, flags, kind);
    if (!device) return -1;
    // Taken only once the device texture exists, so a failed creation uses up no id.
    int id = Texture_AllocSlot();
    FillSlot(id, device, width, height, device->width, device->height);
    return id;
}

// The list takes over the device texture: Texture_Free on the returned id frees it too.
int Texture_WrapDevice(DeviceTexture* device, int width, int height) {
    int id = Texture_AllocSlot();
    FillSlot(id, device, width, height, width, height);
    if (!device) g_TextureList[id]->texelWidth = 1.0f / static_cast<float>(width > 0 ? width : 1);
    return id;
}

int Texture_CreateFromPixels(int width, int height, const void* data, uint32_t size) {
    if (width < 1 || height < 1 || !data) return -1;
    TextureImageInfo info{};
    DeviceTexture* device;
    int id;
    // The size alone decides how the data is read: exactly four bytes a pixel means raw pixels,
    // anything else an image file. The product is made in 64 bits, because 65536 x 16384 x 4 is
    // 2^32 and would wrap to 0 in 32.
    if (static_cast<uint64_t>(size) == static_cast<uint64_t>(width) * height * 4) {
        device = DeviceTexture_CreateFromRaw(data, width, height, &info);
        id = Texture_AllocSlot();
        FillSlot(id, device, width, height, info.width, info.height);
    } else {
        device = DeviceTexture_CreateFromFileData(static_cast<const uint8_t*>(data), size, &info, 6, 0);
        id = Texture_AllocSlot();
        FillSlot(id, device, width, height, info.width, info.height);
    }
    return id;
}

int Texture_CreateFromChunk(const uint8_t* data, uint32_t size, int) {
    TextureImageInfo info{};
    // Pages are decoded when first used (a windowed start has them decoded
    // ahead on worker threads): start-up only measures them.
    DeviceTexture* device = DeviceTexture_CreateDeferred(data, size, &info);
    int id = Texture_AllocSlot();
    // Coordinates stay in the image's own pixels, whatever the device size.
    FillSlot(id, device, info.width, info.height, info.width, info.height);
    return id;
}

int Texture_CreateFromAlpha(int width, int height, const uint8_t* coverage) {
    if (width < 1 || height < 1 || !coverage) return -1;
    size_t count = static_cast<size_t>(width) * height;
    auto* px = static_cast<uint32_t*>(MemAlloc(count * 4));
    // White everywhere with the coverage as alpha, so a vertex colour can tint it: coverage 0x80
    // becomes 0x80FFFFFF.
    for (size_t i = 0; i < count; ++i) px[i] = 0x00FFFFFFu | (static_cast<uint32_t>(coverage[i]) << 24);
    DeviceTexture* device = DeviceTexture_Create(width, height, 0, 6);
    int id = -1;
    if (device) {
        id = Texture_AllocSlot();
        FillSlot(id, device, width, height, device->width, device->height);
        if (!DeviceTexture_Upload(device, 0, width, height, px)) {
            // Gives back both the slot and the device texture, so a failed upload leaves nothing
            // behind.
            Texture_Free(id);
            id = -1;
        }
    }
    MemFree(px);
    return id;
}

// The gate for ids from outside: negative ids, ids past the end and freed slots all fail here,
// which lets the getters below answer null instead of indexing the list.
bool Texture_IsValid(int id) { return id >= 0 && id < g_TextureCount && g_TextureList[id]->inUse; }

TextureSlot* Texture_GetSlot(int id) { return Texture_IsValid(id) ? g_TextureList[id] : nullptr; }

DeviceTexture* Texture_GetDevice(int id) { return Texture_IsValid(id) ? g_TextureList[id]->device : nullptr; }

// The part of the device texture's width that the image fills: a 100 pixel image on a 128 pixel
// texture gives 100 / 128 = 0.78125. An invalid id gives 1.
float Texture_GetWidthFraction(int id) {
    TextureSlot* s = Texture_GetSlot(id);
    return s ? s->texelWidth * s->width : 1.0f;
}

float Texture_GetHeightFraction(int id) {
    TextureSlot* s = Texture_GetSlot(id);
    return s ? s->texelHeight * s->height : 1.0f;
}

void Texture_Preload(int id) {
    DeviceTexture* d = Texture_GetDevice(id);
    if (d && d->texture) d->texture->PreLoad();
}

void Texture_SetPriority(int id, int priority) {
    DeviceTexture* d = Texture_GetDevice(id);
    if (d && d->texture) d->texture->SetPriority(static_cast<uint32_t>(priority));
}

// The slot stays in the list so that other ids keep their meaning, but this id can be handed out
// again by the next creation. The generation does not advance here.
void Texture_Free(int id) {
    if (!Texture_IsValid(id)) return;
    TextureSlot* s = g_TextureList[id];
    DeviceTexture_Free(s->device);
    s->device = nullptr;
    s->inUse = 0;
}

void Texture_FreeAll() {
    for (int i = 0; i < g_TextureCount; ++i) {
        if (g_TextureList[i]->inUse) DeviceTexture_Free(g_TextureList[i]->device);
        MemFree(g_TextureList[i]);
    }
    MemFree(g_TextureList);
    g_TextureList = nullptr;
    g_TextureCount = 0;
    ++g_TextureListGeneration;
    Surface_ClearTable();
}

void Texture_Shutdown() {
    // A target still set would keep its texture.
    RenderTarget_PopAll();
    Texture_FreeAll();
    GameData_FreeTextures();
}

// Unlike Texture_FreeAll, this drops only the slots: the device textures are not freed and the
// surface table is left alone.
void TextureList_Clear() {
    for (int i = 0; i < g_TextureCount; ++i) MemFree(g_TextureList[i]);
    MemFree(g_TextureList);
    g_TextureList = nullptr;
    g_TextureCount = 0;
    ++g_TextureListGeneration;
}

void Texture_EvictAll() {
    // Walks the device textures rather than the slots, so it also reaches those no id names. The
    // next pointer is read after the eviction, which must leave the node in place.
    for (DeviceTexture* d = g_DeviceTextures; d; d = d->next) DeviceTexture_Evict(d);
}

bool Graphics_LoadTexturePages() {
    // Drops the tables of an earlier load first, including the handles, so numbering starts again
    // at the base.
    GameData_FreeTextures();
    uint32_t count = GameData_TexturePageCount();
    g_TPageTextureIds = static_cast<int*>(MemAlloc(sizeof(int) * (count + 1)));
    g_TPageCount = static_cast<int>(count);
    for (uint32_t i = 0; i < count; ++i) {
        const GameDataTexturePage* page = GameData_TexturePage(i);
        int id = Texture_CreateFromChunk(page->image, page->imageSize, static_cast<int>(page->flags & 1));
        g_TPageTextureIds[i] = id;
        DeviceTexture* device = Texture_GetDevice(id);
        // A page that states its own mip count passes it to the device texture; 0 leaves the
        // texture as created.
        if (page->mipLevels != 0 && device) {
            device->flags |= DeviceTexture::MIPS_GIVEN;
            device->mipLevels = static_cast<int>(page->mipLevels);
        }
    }
    uint32_t entries = GameData_TexturePageEntryCount();
    g_TPageEntries = static_cast<TexturePageEntry**>(MemAlloc(sizeof(TexturePageEntry*) * (entries + 1)));
    g_TPageEntryCount = static_cast<int>(entries);
    for (uint32_t i = 0; i < entries; ++i) {
        auto* e = reinterpret_cast<TexturePageEntry*>(GameData_TexturePageEntry(i));
        g_TPageEntries[i] = e;
        // Registering in file order makes the handles predictable. Null entries take none: if only
        // entry 1 is null, entry 2 gets base + 1.
        TexturePageEntry_ToHandle(e);
        if (!e) continue;
        // The reader marked entries naming no page with -1, which no texture has.
        if (GameData_TexturePageEntryValid(i) && e->page >= 0 && e->page < static_cast<int>(count))
            e->page = static_cast<int16_t>(g_TPageTextureIds[e->page] & 0xFFFF);
        else
            Graphics_DebugOutput("what!!!!\n");
    }
    return true;
}

namespace {
bool ReadTexturePages(const GameDataChunk& chunk) {
    // The pages are turned into textures only if reading the chunk succeeded.
    return GameData_ReadTexturePages(chunk) && Graphics_LoadTexturePages();
}
}  // namespace

void Graphics_RegisterChunkReaders() {
    GameData_RegisterChunk("TXTR", ReadTexturePages, nullptr);
    GameData_RegisterChunk("EMBI", EmbeddedImages_Load, EmbeddedImages_Free);
}

// Frees the pointer tables, not the entries they point to. With the handle count at 0,
// TexturePageEntry_FromHandle answers null for handles given out before.
void GameData_FreeTextures() {
    MemFree(g_TPageEntries);
    g_TPageEntries = nullptr;
    g_TPageEntryCount = 0;
    MemFree(g_TPageTextureIds);
    g_TPageTextureIds = nullptr;
    g_TPageCount = 0;
    MemFree(g_handles);
    g_handles = nullptr;
    g_handleCount = 0;
}

// An entry already known gets its old handle back, found by a linear search; a new one is
// appended. Null gives -1, the value scripts use for no texture.
int64_t TexturePageEntry_ToHandle(TexturePageEntry* entry) {
    if (!entry) return -1;
    for (int i = 0; i < g_handleCount; ++i)
        if (g_handles[i] == entry) return TexturePageEntry_HandleBase + i;
    g_handles = static_cast<TexturePageEntry**>(MemRealloc(g_handles, sizeof(TexturePageEntry*) * (g_handleCount + 1)));
    g_handles[g_handleCount] = entry;
    return TexturePageEntry_HandleBase + g_handleCount++;
}

TexturePageEntry* TexturePageEntry_FromHandle(int64_t handle) {
    // Compared before the subtraction: a script's value can be any integer.
    if (handle < TexturePageEntry_HandleBase || handle - TexturePageEntry_HandleBase >= g_handleCount) return nullptr;
    return g_handles[handle - TexturePageEntry_HandleBase];
}

void TexturePageEntry_Free(TexturePageEntry* entry) {
    if (!entry) return;
    // Cleared before the memory goes: a later entry at the same address would otherwise match here
    // and inherit the old handle. The position stays empty instead of being closed up, so the
    // handles after it remain right.
    for (int i = 0; i < g_handleCount; ++i)
        if (g_handles[i] == entry) g_handles[i] = nullptr;
    MemFree(entry);
}

bool Texture_ResolveScriptValue(int64_t value, DeviceTexture** device, TexturePageEntry** entry) {
    *device = nullptr;
    *entry = nullptr;
    // No texture is a valid answer, so success can come with a null device, and callers have to
    // test for it.
    if (value == -1) return true;
    // The range is checked in 64 bits before the cast to int, so a huge script value cannot be cut
    // down to an id that exists.
    if (value >= 0 && value < g_TextureCount) {
        if (!Texture_IsValid(static_cast<int>(value))) return false;
        *device = Texture_GetDevice(static_cast<int>(value));
        return true;
    }
    TexturePageEntry* e = TexturePageEntry_FromHandle(value);
    if (!e || !Texture_IsValid(e->page)) return false;
    *entry = e;
    *device = Texture_GetDevice(e->page);
    return true;
}

namespace {
// A starting device reads the texture chunks into the texture list, empties
// it, and makes its white texture there, from the start of the program.
const ServiceInstaller s_graphicsTextureServices([] {
    g_DisplayServices.textureRegisterChunkReaders = Graphics_RegisterChunkReaders;
    g_DisplayServices.texturesClear = TextureList_Clear;
    g_DisplayServices.textureFromPixels = Texture_CreateFromPixels;
    g_DisplayServices.textureDevice = Texture_GetDevice;
    g_DisplayServices.textureFree = Texture_Free;
});
}  // namespace
