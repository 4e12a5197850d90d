// The surface, screen-capture and pixel built-ins: surfaces made, resized,
// freed, targeted, drawn, copied, saved and read; the screen saved as a PNG
// file; single pixels read back from what was drawn.
#include <algorithm>
#include <cstdint>

#include "Debug/DebugLink.h"
#include "Function/Function_Graphics.h"
#include "Function/Function_GraphicsBuiltins.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Frame.h"
#include "Graphics/Graphics_Readback.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_Window.h"
#include "Graphics/PNG_Writer.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/RenderStateCache.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Variable/BuiltinVar_Global.h"

bool Surface_SetTargetDirect(int surface) { return Surface_SetTarget(0, surface); }

namespace {

constexpr uint32_t kSurfaceWhite = 0xFFFFFF;
constexpr int kMaxSurfaceSide = 8192;

float SurfaceDrawAlpha() { return static_cast<float>(Draw_GetAlpha()); }

void ReportMissing() { Graphics_ReportError("Trying to use non-existing surface."); }

// The surface of argument `index`; null after the report.
CSurface* SurfaceArg(ScriptValue* args, int index) {
    CSurface* s = Surface_Find(Arg_GetInt32(args, index));
    if (!s) ReportMissing();
    return s;
}

DeviceTexture* DeviceOf(const CSurface* s) { return Texture_GetDevice(s->texture); }

// Cuts a rectangle to an area that starts at 0, 0; false when nothing is left.
bool ClipToArea(int* x, int* y, int* w, int* h, int areaWidth, int areaHeight) {
    // The far edges in 64 bits: a script's corner and size may add past an int.
    const int64_t left = std::max<int64_t>(*x, 0), top = std::max<int64_t>(*y, 0);
    const int64_t right = std::min<int64_t>(int64_t(*x) + *w, areaWidth);
    const int64_t bottom = std::min<int64_t>(int64_t(*y) + *h, areaHeight);
    if (right <= left || bottom <= top) return false;
    *x = int(left);
    *y = int(top);
    *w = int(right - left);
    *h = int(bottom - top);
    return true;
}

// Writes a read-back block (blue first) as a PNG file and frees it. The
// writer keeps to the save area.
void SavePixels(uint32_t* pixels, int width, int height, bool opaque, const char* fileName) {
    if (!pixels) return;
    auto* bytes = reinterpret_cast<uint8_t*>(pixels);
    Pixels_SwapRedBlue(bytes, width, height);
    if (opaque) Pixels_SetOpaque(bytes, width, height);
    write_png_file(fileName, bytes, width, height);
    MemFree(pixels);
}

void SaveSurfacePart(const CSurface* s, const char* fileName, int x, int y, int w, int h) {
    // The read-back makes room for the rectangle asked for, so it is cut to
    // the surface first.
    if (!ClipToArea(&x, &y, &w, &h, s->width, s->height)) return;
    SavePixels(Texture_ReadPixels(DeviceOf(s), x, y, w, h), w, h, false, fileName);
}

void SaveScreenPart(const char* fileName, int x, int y, int w, int h) {
    if (!ClipToArea(&x, &y, &w, &h, g_Display.backBufferWidth, g_Display.backBufferHeight)) return;
    // The read-back cuts the rectangle to the target it reads.
    uint32_t* pixels = Graphics_ReadScreen(g_Display.backBufferWidth, g_Display.backBufferHeight, x, y, &w, &h);
    SavePixels(pixels, w, h, true, fileName);
}

// Device pixels (bytes blue, green, red, alpha) as scripts see colours:
// alpha << 24 | blue << 16 | green << 8 | red.
uint32_t EngineColourOfPixel(uint32_t p) { return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu); }

// surface_getpixel_ext's value; false (after the report) without a surface.
bool SurfacePixel(ScriptValue* args, uint32_t* value) {
    CSurface* s = SurfaceArg(args, 0);
    if (!s) return false;
    int x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    *value = 0;
    // A point outside the surface has no pixel (the read-back would move it inside).
    if (x < 0 || y < 0 || x >= s->width || y >= s->height) return true;
    if (uint32_t* p = Texture_ReadPixels(DeviceOf(s), x, y, 1, 1)) {
        *value = EngineColourOfPixel(p[0]);
        MemFree(p);
    }
    return true;
}

uint32_t ScreenPixel(ScriptValue* args) {
    int x, y;
    Window_ViewToWindow(ViewCurrent, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), &x, &y);
    return Graphics_GetPixel(x, y);
}

// The copies run with the destination as the target and the GPU states
// saved around them.
void CopyRegion(const CSurface* dest, int x, int y, const CSurface* src, int sx, int sy, int w, int h) {
    if (!Surface_SetTarget(0, dest->id)) return;
    RenderStateCache::PushState();
    Texture_CopyRegion(DeviceOf(dest), x, y, DeviceOf(src), sx, sy, w, h);
    RenderStateCache::PopState();
    Surface_ResetTarget();
}

void SurfaceRoomArea(float* width, float* height) {
    *width = RunningRoom ? static_cast<float>(RunningRoom->width) : 0.0f;
    *height = RunningRoom ? static_cast<float>(RunningRoom->height) : 0.0f;
}

// A surface without width or height ends the game.
bool SizeAllowed(int w, int h) {
    if (w != 0 && h != 0) return true;
    Graphics_RuntimeError("Can't create a surface with either a width or height of 0");
    return false;
}

// The id of a new surface (-1: none) is the result; the debugger hears of it.
void Created(ScriptValue* result, int w, int h, int id) {
    ScriptValue_SetReal(result, id);
    if (id >= 0) Debug_AddFrameEvent(4, "Create %ix%i surface (id %i)", w, h, id);
}

}  // namespace

namespace gfx {

// ---- Screen capture and pixel reads ----------------------------------------------------------

GFX_BUILTIN(screen_save) {
    GFX_NEED(1);
    SaveScreenPart(Arg_GetString(args, 0), 0, 0, g_Display.backBufferWidth, g_Display.backBufferHeight);
}

GFX_BUILTIN(screen_save_part) {
    GFX_NEED(5);
    SaveScreenPart(Arg_GetString(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4));
}

GFX_BUILTIN(draw_getpixel) {
    GFX_NEED(2);
    ScriptValue_SetReal(result, ScreenPixel(args) & 0xFFFFFFu);
}

GFX_BUILTIN(draw_getpixel_ext) {
    GFX_NEED(2);
    ScriptValue_SetReal(result, ScreenPixel(args));
}

// ---- Surfaces --------------------------------------------------------------------------------

GFX_BUILTIN(surface_create) {
    GFX_NEED(2);
    int w = I(args, 0), h = I(args, 1);
    if (SizeAllowed(w, h)) Created(result, w, h, Surface_Create(w, h, -1));
}

GFX_BUILTIN(surface_create_ext) {
    GFX_NEED(3);
    Graphics_ReportError("surface_create_ext() not supported");
    ScriptValue_SetReal(result, -1);
}

GFX_BUILTIN(surface_create_special) {
    GFX_NEED(3);
    int w = I(args, 0), h = I(args, 1), format = I(args, 2);
    if (SizeAllowed(w, h)) Created(result, w, h, Surface_CreateSpecial(w, h, -1, format));
}

// The application surface only takes the size, at the next frame.
GFX_BUILTIN(surface_resize) {
    GFX_NEED(3);
    int id = I(args, 0), w = I(args, 1), h = I(args, 2);
    if (w <= 0 || h <= 0 || w > kMaxSurfaceSide || h > kMaxSurfaceSide)
        return Graphics_ReportError("Invalid surface dimensions");
    if (id == g_ApplicationSurface) {
        ApplicationSurface_RequestResize(w, h);
        return ScriptValue_SetReal(result, 1);
    }
    if (!Surface_Exists(id)) return Graphics_ReportError("Surface does not exist");
    if (!Surface_Resize(id, w, h)) return;
    ScriptValue_SetReal(result, 1);
    Debug_AddFrameEvent(4, "Resize surface to %ix%i (id %i)", w, h, id);
}

GFX_BUILTIN(surface_free) {
    GFX_NEED(1);
    const int id = I(args, 0);
    if (!Surface_Exists(id) || id == g_ApplicationSurface) return;
    Surface_Free(id, false);
    Debug_AddFrameEvent(4, "Free surface (id %i)", id);
}
GFX_BUILTIN(surface_exists) {
    GFX_NEED(1);
    ScriptValue_SetReal(result, Surface_Exists(I(args, 0)) ? 1 : 0);
}
GFX_BUILTIN(surface_get_width) {
    GFX_NEED(1);
    ScriptValue_SetReal(result, Surface_GetWidth(I(args, 0)));
}
GFX_BUILTIN(surface_get_height) {
    GFX_NEED(1);
    ScriptValue_SetReal(result, Surface_GetHeight(I(args, 0)));
}
GFX_BUILTIN(surface_get_texture) {
    GFX_NEED(1);
    ScriptValue_SetPointer(result, reinterpret_cast<void*>(static_cast<intptr_t>(Surface_GetTexture(I(args, 0)))));
}

GFX_BUILTIN(surface_set_target) {
    GFX_NEED(1);
    ScriptValue_SetReal(result, Surface_SetTargetDirect(I(args, 0)) ? 1 : 0);
}
GFX_BUILTIN(surface_set_target_ext) {
    GFX_NEED(2);
    ScriptValue_SetReal(result, Surface_SetTarget(I(args, 0), I(args, 1)) ? 1 : 0);
}
GFX_BUILTIN(surface_reset_target) { ScriptValue_SetReal(result, Surface_ResetTarget() ? 1 : 0); }

GFX_BUILTIN(surface_depth_disable) {
    GFX_NEED(1);
    g_SurfaceDepth = !B(args, 0);
}
GFX_BUILTIN(surface_get_depth_disable) { ScriptValue_SetReal(result, g_SurfaceDepth ? 0 : 1); }

// ---- Drawing surfaces ------------------------------------------------------------------------

GFX_BUILTIN(draw_surface) {
    GFX_NEED(3);
    if (CSurface* s = SurfaceArg(args, 0)) Surface_Draw(s->id, F(args, 1), F(args, 2));
}
GFX_BUILTIN(draw_surface_ext) {
    GFX_NEED(8);
    if (CSurface* s = SurfaceArg(args, 0))
        Surface_DrawExt(s->id, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6), F(args, 7));
}
GFX_BUILTIN(draw_surface_stretched) {
    GFX_NEED(5);
    if (CSurface* s = SurfaceArg(args, 0))
        Surface_DrawStretched(s->id, F(args, 1), F(args, 2), F(args, 3), F(args, 4), kSurfaceWhite, SurfaceDrawAlpha());
}
GFX_BUILTIN(draw_surface_stretched_ext) {
    GFX_NEED(7);
    if (CSurface* s = SurfaceArg(args, 0))
        Surface_DrawStretched(s->id, F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5), F(args, 6));
}
// The part draws report a missing surface themselves.
GFX_BUILTIN(draw_surface_part) {
    GFX_NEED(7);
    Surface_DrawPartExt(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), 1, 1,
                        kSurfaceWhite, SurfaceDrawAlpha());
}
GFX_BUILTIN(draw_surface_part_ext) {
    GFX_NEED(11);
    Surface_DrawPartExt(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                        F(args, 7), F(args, 8), C(args, 9), F(args, 10));
}
GFX_BUILTIN(draw_surface_general) {
    GFX_NEED(15);
    if (CSurface* s = SurfaceArg(args, 0))
        Surface_DrawGeneral(s->id, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                            F(args, 7), F(args, 8), F(args, 9), C(args, 10), C(args, 11), C(args, 12), C(args, 13),
                            F(args, 14));
}
GFX_BUILTIN(draw_surface_tiled) {
    GFX_NEED(3);
    float w, h;
    SurfaceRoomArea(&w, &h);
    if (CSurface* s = SurfaceArg(args, 0))
        Surface_DrawTiledExt(s->id, F(args, 1), F(args, 2), 1, 1, true, true, 0, 0, w, h, kSurfaceWhite, SurfaceDrawAlpha());
}
GFX_BUILTIN(draw_surface_tiled_ext) {
    GFX_NEED(7);
    float w, h;
    SurfaceRoomArea(&w, &h);
    if (CSurface* s = SurfaceArg(args, 0))
        Surface_DrawTiledExt(s->id, F(args, 1), F(args, 2), F(args, 3), F(args, 4), true, true, 0, 0, w, h,
                             C(args, 5), F(args, 6));
}

// ---- Saves, pixel reads and copies -----------------------------------------------------------

GFX_BUILTIN(surface_save) {
    GFX_NEED(2);
    if (CSurface* s = SurfaceArg(args, 0)) SaveSurfacePart(s, Arg_GetString(args, 1), 0, 0, s->width, s->height);
}

GFX_BUILTIN(surface_save_part) {
    GFX_NEED(6);
    if (CSurface* s = SurfaceArg(args, 0))
        SaveSurfacePart(s, Arg_GetString(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5));
}

GFX_BUILTIN(surface_getpixel) {
    GFX_NEED(3);
    uint32_t value;
    if (SurfacePixel(args, &value)) ScriptValue_SetReal(result, value & 0xFFFFFFu);
}

GFX_BUILTIN(surface_getpixel_ext) {
    GFX_NEED(3);
    uint32_t value;
    if (SurfacePixel(args, &value)) ScriptValue_SetReal(result, value);
}

GFX_BUILTIN(surface_copy) {
    GFX_NEED(4);
    CSurface* dest = SurfaceArg(args, 0);
    CSurface* src = dest ? SurfaceArg(args, 3) : nullptr;
    if (src) CopyRegion(dest, I(args, 1), I(args, 2), src, 0, 0, src->width, src->height);
}

GFX_BUILTIN(surface_copy_part) {
    GFX_NEED(8);
    CSurface* dest = SurfaceArg(args, 0);
    CSurface* src = dest ? SurfaceArg(args, 3) : nullptr;
    if (src) CopyRegion(dest, I(args, 1), I(args, 2), src, I(args, 4), I(args, 5), I(args, 6), I(args, 7));
}

}  // namespace gfx
