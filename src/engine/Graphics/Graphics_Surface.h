#pragma once
// Surfaces: textures that scripts draw into and then draw, copy, read or
// save; their id table; and the stack of saved views behind
// surface_set_target / surface_reset_target.

#include <cstdint>

struct CSurface {
    int id;
    int texture;  // texture id, -1 while being resized
    int width, height;
};

constexpr int Surface_NoApplicationSurface = static_cast<int>(0xFEEEDEADu);

// The application surface (owned by the frame drawing) and its cached size.
extern int g_ApplicationSurface;
extern int g_ApplicationSurfaceWidth, g_ApplicationSurfaceHeight;
// Sprite drawing skips its view-rectangle test while this is set.
extern bool g_SpriteNoCull;
// Current target surface id of each slot (-1: none).
extern int g_SurfaceTarget[4];
// The frame is in its GUI pass; re-applies the pass's viewport and projection.
extern bool g_InGUIPass;
extern void (*g_BeginGUIPass)();
// Version-2 data mode applies views through the default camera.
extern void (*g_SetDefaultCameraRect)(float x, float y, float width, float height, float angle);

CSurface* Surface_Find(int id);
bool Surface_Exists(int id);
int Surface_Create(int width, int height, int id);
int Surface_CreateSpecial(int width, int height, int id, int format);
bool Surface_Resize(int id, int width, int height);
void Surface_Free(int id, bool force);
CSurface* Surface_FreeTexture(int id);
void Surface_FreeAll();
// Deletes every record without touching textures (the texture list is gone).
void Surface_ClearTable();
int Surface_GetWidth(int id);
int Surface_GetHeight(int id);
int Surface_GetTexture(int id);

bool Surface_SetTarget(int slot, int id);
bool Surface_ResetTarget();
int Surface_SavedViewWords();
// The device's target stack was emptied (scene begin and end): the saved
// views and current targets that went with it are forgotten.
void Surface_ForgetTargets();

bool Surface_Draw(int id, float x, float y);
bool Surface_DrawExt(int id, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
bool Surface_DrawStretched(int id, float x, float y, float width, float height, uint32_t colour, float alpha);
bool Surface_DrawPartExt(int id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, uint32_t colour, float alpha);
bool Surface_DrawGeneral(int id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
bool Surface_DrawTiledExt(int id, float x, float y, float xscale, float yscale, bool tileH, bool tileV, float left,
                          float top, float width, float height, uint32_t colour, float alpha);
