#pragma once
// What the room drawing asks of the asset and particle modules: background
// drawing, tile sets, and the particle systems that draw themselves by
// depth (sprites are drawn through CSprite itself). The modules fill these entries when they start; an
// unset entry answers as an asset that is not there (nothing is drawn).

#include <cstdint>

// A background resource seen as a tile set.
struct TilesetInfo {
    int imageWidth, imageHeight;
    int64_t texture;  // a texture id or a texture page entry handle
    int tileWidth, tileHeight;
    int borderX, borderY;  // spacing on each side of every tile
    int columns;
    int framesPerTile;
    int tileCount;
    const int32_t* frames;  // tileCount * framesPerTile entries: the tile drawn, 0 none
};

struct DrawServices {
    // ---- Backgrounds ----
    bool (*backgroundExists)(int background) = nullptr;
    // CBackgroundClass::DrawTiled over the area (left, top, width, height).
    void (*backgroundDrawTiled)(int background, float x, float y, float xscale, float yscale, bool tileH, bool tileV,
                                float left, float top, float width, float height, uint32_t colour,
                                float alpha) = nullptr;
    void (*backgroundDrawPart)(int background, float left, float top, float width, float height, float x, float y,
                               float xscale, float yscale, uint32_t colour, float alpha) = nullptr;
    void (*backgroundDrawGeneral)(int background, float left, float top, float width, float height, float x,
                                  float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                                  uint32_t c3, uint32_t c4, float alpha) = nullptr;
    // False when the index names no background.
    bool (*tileset)(int background, TilesetInfo* out) = nullptr;

    // ---- Particle systems that draw automatically ----
    // Highest depth of those systems; -1e9 when there are none.
    float (*particlesMaxDepth)() = nullptr;
    // The next depth below `depth`; -1e9 when there is none.
    float (*particlesNextDepthBelow)(float depth) = nullptr;
    void (*particlesDrawAtDepth)(float depth) = nullptr;
};
extern DrawServices g_DrawServices;
