#pragma once
// Drawing of texture page entries and whole textures as textured quads
// through the vertex batch, and the embedded images of the EMBI chunk.

#include <cstddef>
#include <cstdint>

struct TexturePageEntry;
struct DeviceTexture;
struct GameDataChunk;

struct TexVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(TexVertex) == 24, "textured vertices are 24 bytes");

// Engine colour (0x00BBGGRR) and alpha 0..1 to a vertex colour, the alpha
// byte truncated.
uint32_t Colour_WithAlpha(uint32_t colour, float alpha);

bool TexturePageEntry_Draw(TexturePageEntry* e, float x, float y);
bool TexturePageEntry_DrawExt(TexturePageEntry* e, float xorigin, float yorigin, float x, float y, float xscale,
                              float yscale, float angle, uint32_t colour, float alpha);
bool TexturePageEntry_DrawPart(TexturePageEntry* e, float left, float top, float width, float height, float x, float y,
                               float xscale, float yscale, float angle, uint32_t colour, float alpha);
bool TexturePageEntry_DrawGeneral(TexturePageEntry* e, float left, float top, float width, float height, float x,
                                  float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                                  uint32_t c3, uint32_t c4, float alpha);
bool TexturePageEntry_DrawTiled(TexturePageEntry* e, float xorigin, float yorigin, float x, float y, float xscale,
                                float yscale, bool tileH, bool tileV, uint32_t colour, float alpha);
bool TexturePageEntry_DrawCorners(TexturePageEntry* e, float x1, float y1, float x2, float y2, float x3, float y3,
                                  float x4, float y4, uint32_t colour, float alpha);

bool Texture_Draw(int id, float x, float y);
bool Texture_DrawExt(int id, float xorigin, float yorigin, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, float alpha);
bool Texture_DrawPart(int id, float left, float top, float width, float height, float x, float y, float xscale,
                      float yscale, float angle, uint32_t colour, float alpha);
bool Texture_DrawGeneral(int id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
bool Texture_DrawTiled(int id, float xorigin, float yorigin, float x, float y, float xscale, float yscale, bool tileH,
                       bool tileV, float left, float top, float width, float height, uint32_t colour, float alpha);
// One quad in order 1 with a colour at each corner (top-left, top-right,
// bottom-right, bottom-left), corners given in the same order; with
// cornerIds the colours' lowest red and blue bits tell the corners apart.
// False when the batch has no room.
bool Texture_AddQuad(DeviceTexture* device, const float* corners8, float uL, float vT, float uR, float vB,
                     const uint32_t* colours4, bool cornerIds = false);

// Embedded images.
struct EmbeddedImage {
    const char* name;  // null for none
    TexturePageEntry* entry;
};
// The EMBI chunk reader.
bool EmbeddedImages_Load(const GameDataChunk& chunk);
const EmbeddedImage* EmbeddedImages_Find(const char* name, bool partial);
void EmbeddedImages_Free();
// A 3D camera is active (version-2 data mode): tiled entries draw once.
extern bool (*g_ActiveCameraIsNot2D)();
