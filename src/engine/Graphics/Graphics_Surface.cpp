/*
 * Keeps surfaces as id-numbered records that point at textures, and redirects drawing into them.
 * Creating, resizing and freeing go through one hash table that owns the records, while the
 * textures are freed separately and before their record. Setting slot 0 as target pushes the
 * device target and a record of the current view, and resetting pops both, so the two stacks must
 * move together. The draw functions look the id up and pass its texture on to the texture drawing.
 */
#include "Graphics/Graphics_Surface.h"

#include <cstring>

#include "Code/Console.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/Image_Decode.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"
#include "Platform/Hash.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"

int g_ApplicationSurface = Surface_NoApplicationSurface;
// The size last asked for, which can exceed the record's size when the device cuts the texture; 1
// x 1 while there is no usable surface.
int g_ApplicationSurfaceWidth = 1, g_ApplicationSurfaceHeight = 1;
bool g_SpriteNoCull = false;
int g_SurfaceTarget[4] = {-1, -1, -1, -1};
bool g_InGUIPass = false;
void (*g_BeginGUIPass)() = nullptr;
void (*g_SetDefaultCameraRect)(float, float, float, float, float) = nullptr;

namespace {

// The id table: 128 buckets by id & 127; it owns its records.
CHash<CSurface>& Table() {
    static CHash<CSurface> table(128);
    return table;
}
int g_nextId = 0;

// A saved view takes 14 words. A push is allowed while the count is at most 496, so the 36th
// starts at word 490 and ends at 504, inside the 516; at 504 the next one is refused.
constexpr int kSavedWords = 516, kRecordWords = 14, kPushLimit = 496;
uint32_t g_savedWords[kSavedWords];
int g_savedCount = 0;

// The table gets its own heap copy, which Remove and Surface_ClearTable free through eOwnFree.
void Insert(const CSurface& s) {
    auto* record = static_cast<CSurface*>(MemAlloc(sizeof(CSurface)));
    *record = s;
    Table().Insert(s.id, record);
}

// Frees the record but not its texture, which must be released first or its id is lost.
void Remove(int id) { Table().Remove(id, eOwnFree); }

// Copies the bits instead of converting, so a view's fractions come back from the word stack
// exactly.
uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
float BitsFloat(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

void ApplyView(float x, float y, float w, float h, float angle) {
    if (g_GameDataVersion2 && g_SetDefaultCameraRect) g_SetDefaultCameraRect(x, y, w, h, angle);
    else Graphics_SetView2D(x, y, w, h, angle);
}

// Makes a surface under a new id when id is negative, or gives a new texture to the existing
// record. In the second case the old texture must already be freed, as Surface_Resize does,
// because its id is overwritten. On failure the record is removed and the result is -1.
int CreateWith(int width, int height, int id, bool mipmapped, int format) {
    // At least a pixel and no larger than any image may be: a script's sizes
    // cannot stall the device or exhaust memory.
    if (!Image_SizeAllowed(width, height)) {
        g_OutputConsole.Output("surface_create: a surface of %d x %d cannot be made\n", width, height);
        if (id == g_ApplicationSurface) g_ApplicationSurfaceWidth = g_ApplicationSurfaceHeight = 1;
        if (id >= 0) Remove(id);
        return -1;
    }
    CSurface* s;
    if (id < 0) {
        // The counter moves only forward, so a freed id is not handed to the next surface and a
        // script's stale id does not find a stranger.
        id = g_nextId;
        while (Surface_Find(id)) ++id;
        g_nextId = id + 1;
        // Inserted before the texture exists, so that new and existing ids share the code and the
        // cleanup below.
        Insert(CSurface{id, -1, 0, 0});
    }
    s = Surface_Find(id);
    if (!s) return -1;
    int texture = Texture_CreateBlank(width, height, true, mipmapped, format);
    if (texture < 0) {
        if (id == g_ApplicationSurface) g_ApplicationSurfaceWidth = g_ApplicationSurfaceHeight = 1;
        Remove(id);
        return -1;
    }
    // A texture cut to the device's largest holds no more than that.
    const DeviceTexture* device = Texture_GetDevice(texture);
    s->texture = texture;
    // With a device limit of 4096, a request for 5000 is recorded as 4096, while the application
    // surface's cached width below stays 5000.
    s->width = device && device->width < width ? device->width : width;
    s->height = device && device->height < height ? device->height : height;
    if (id == g_ApplicationSurface) {
        g_ApplicationSurfaceWidth = width;
        g_ApplicationSurfaceHeight = height;
    }
    return id;
}

}  // namespace

CSurface* Surface_Find(int id) { return Table().Find(id); }

bool Surface_Exists(int id) { return Surface_Find(id) != nullptr; }

int Surface_Create(int width, int height, int id) { return CreateWith(width, height, id, false, 0); }

int Surface_CreateSpecial(int width, int height, int id, int format) { return CreateWith(width, height, id, true, format); }

// Frees the texture but leaves the record, with its old texture id, for the caller to remove or
// refill. A surface that is a current target in some slot is reset first, so the texture is not
// freed while still bound.
CSurface* Surface_FreeTexture(int id) {
    CSurface* s = Surface_Find(id);
    if (!s) return nullptr;
    for (int target : g_SurfaceTarget) {
        if (target == id) {
            Surface_ResetTarget();
            break;
        }
    }
    Texture_Free(s->texture);
    return s;
}

void Surface_Free(int id, bool force) {
    if (!force && id == g_ApplicationSurface) return;
    // Queued vertices may still use this texture, so they are drawn before it goes.
    Batch_Flush();
    if (Surface_FreeTexture(id)) Remove(id);
}

// Keeps the id and replaces the texture; the old contents are not carried over. If the new texture
// cannot be made, the id no longer exists.
bool Surface_Resize(int id, int width, int height) {
    Batch_Flush();
    CSurface* s = Surface_FreeTexture(id);
    if (!s) return false;
    // The freed texture's id must not stay in the record while the new one is being made.
    s->texture = -1;
    s->width = s->height = 0;
    if (id == g_ApplicationSurface) g_ApplicationSurfaceWidth = g_ApplicationSurfaceHeight = 1;
    return Surface_Create(width, height, id) >= 0;
}

int Surface_GetWidth(int id) {
    // Answered from the cache, so this is the requested width and needs no record; other unknown
    // ids give -1.
    if (id == g_ApplicationSurface) return g_ApplicationSurfaceWidth;
    CSurface* s = Surface_Find(id);
    return s ? s->width : -1;
}

int Surface_GetHeight(int id) {
    if (id == g_ApplicationSurface) return g_ApplicationSurfaceHeight;
    CSurface* s = Surface_Find(id);
    return s ? s->height : -1;
}

int Surface_GetTexture(int id) {
    CSurface* s = Surface_Find(id);
    return s ? s->texture : -1;
}

void Surface_FreeAll() {
    CHashIterator<CSurface> it(Table());
    CSurface* s;
    while (it.Next(&s)) Surface_FreeTexture(s->id);
    Surface_ClearTable();
    g_ApplicationSurface = Surface_NoApplicationSurface;
}

void Surface_ClearTable() { Table().Clear(eOwnFree); }

// Slots 1 to 3 just bind an extra target. Slot 0 also saves the view and switches to one that fits
// the surface, so it is the slot that needs a matching Surface_ResetTarget.
bool Surface_SetTarget(int slot, int id) {
    if (slot < 0 || slot > 3 || !Graphics_Device()) return false;
    Batch_Flush();
    CSurface* s = Surface_Find(id);
    DeviceTexture* device = s ? Texture_GetDevice(s->texture) : nullptr;
    if (!device) return false;
    // Tested before the device push, so a full word stack does not leave the device stack one
    // entry ahead.
    if (g_savedCount > kPushLimit) return false;
    if (slot > 0) {
        g_SurfaceTarget[slot] = id;
        return RenderTarget_Set(slot, device);
    }
    if (!RenderTarget_Push()) {
        Graphics_ReportError("surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
        return false;
    }
    const TransformState& t = g_Transforms;
    uint32_t* r = &g_savedWords[g_savedCount];
    r[0] = static_cast<uint32_t>(t.viewportX);
    r[1] = static_cast<uint32_t>(t.viewportY);
    r[2] = static_cast<uint32_t>(t.viewportW);
    r[3] = static_cast<uint32_t>(t.viewportH);
    r[4] = FloatBits(t.viewX);
    r[5] = FloatBits(t.viewY);
    r[6] = FloatBits(t.viewW);
    r[7] = FloatBits(t.viewH);
    r[8] = FloatBits(t.viewAngle);
    r[9] = g_SpriteNoCull ? 1 : 0;
    // Saved before slot 0 changes, so the reset brings back the ids of all four slots.
    for (int i = 0; i < 4; ++i) r[10 + i] = static_cast<uint32_t>(g_SurfaceTarget[i]);
    g_savedCount += kRecordWords;
    if (!RenderTarget_Set(0, device)) return false;
    // Viewport and view both take the surface's size, so one drawing unit is one pixel with the
    // origin at the top left.
    Graphics_SetViewportRect(0, 0, s->width, s->height);
    ApplyView(0, 0, static_cast<float>(s->width), static_cast<float>(s->height), 0);
    g_SurfaceTarget[0] = id;
    Graphics_InvalidateCullBounds();
    return true;
}

bool Surface_ResetTarget() {
    if (!Graphics_Device()) return false;
    Batch_Flush();
    if (!RenderTarget_Pop()) return false;
    // The device had a target to pop but no view was saved with it, so there is nothing to
    // restore.
    if (g_savedCount < kRecordWords) {
        g_SurfaceTarget[0] = -1;
        return false;
    }
    g_savedCount -= kRecordWords;
    const uint32_t* r = &g_savedWords[g_savedCount];
    for (int i = 0; i < 4; ++i) g_SurfaceTarget[i] = static_cast<int>(r[10 + i]);
    g_SpriteNoCull = r[9] != 0;
    // Leaving the outermost target during the GUI pass sets the pass up again instead of restoring
    // the saved view. An inner reset, with the count still above 0, takes the other branch.
    if (g_InGUIPass && g_savedCount == 0 && g_BeginGUIPass) {
        g_BeginGUIPass();
    } else {
        Graphics_SetViewportRect(static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3]));
        ApplyView(BitsFloat(r[4]), BitsFloat(r[5]), BitsFloat(r[6]), BitsFloat(r[7]), BitsFloat(r[8]));
    }
    Graphics_InvalidateCullBounds();
    return true;
}

// Counted in words, not records: two nested targets give 28.
int Surface_SavedViewWords() { return g_savedCount; }

void Surface_ForgetTargets() {
    g_savedCount = 0;
    for (int& target : g_SurfaceTarget) target = -1;
}

bool Surface_Draw(int id, float x, float y) {
    CSurface* s = Surface_Find(id);
    return s && Texture_Draw(s->texture, x, y);
}

bool Surface_DrawExt(int id, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    // The angle comes in degrees and is passed on in radians, so 90 becomes about 1.5708.
    CSurface* s = Surface_Find(id);
    return s && Texture_DrawExt(s->texture, 0, 0, x, y, xscale, yscale, angle * 0.017453292f, colour, alpha);
}

bool Surface_DrawStretched(int id, float x, float y, float width, float height, uint32_t colour, float alpha) {
    CSurface* s = Surface_Find(id);
    // Rules out a division by zero below. A width of 200 on a surface 100 wide becomes a scale of
    // 2.
    if (!s || width <= 0 || height <= 0 || s->width <= 0 || s->height <= 0) return false;
    return Texture_DrawExt(s->texture, 0, 0, x, y, width / static_cast<float>(s->width), height / static_cast<float>(s->height),
                           0, colour, alpha);
}

bool Surface_DrawPartExt(int id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, uint32_t colour, float alpha) {
    CSurface* s = Surface_Find(id);
    if (!s) {
        Graphics_ReportError("Trying to use non-existing surface.");
        return false;
    }
    return Texture_DrawPart(s->texture, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha);
}

bool Surface_DrawGeneral(int id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    CSurface* s = Surface_Find(id);
    return s && Texture_DrawGeneral(s->texture, left, top, width, height, x, y, xscale, yscale, angle * 0.017453292f, c1, c2,
                                    c3, c4, alpha);
}

bool Surface_DrawTiledExt(int id, float x, float y, float xscale, float yscale, bool tileH, bool tileV, float left,
                          float top, float width, float height, uint32_t colour, float alpha) {
    CSurface* s = Surface_Find(id);
    return s && Texture_DrawTiled(s->texture, 0, 0, x, y, xscale, yscale, tileH, tileV, left, top, width, height, colour,
                                  alpha);
}

namespace {
// The device manager forgets and frees surfaces from the start of the program.
const ServiceInstaller s_graphicsSurfaceServices([] {
    g_DisplayServices.surfacesForgetTargets = Surface_ForgetTargets;
    g_DisplayServices.surfacesFreeAll = Surface_FreeAll;
});
}  // namespace
