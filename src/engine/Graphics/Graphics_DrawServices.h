#pragma once
// What the room drawing asks of the particle module: the particle systems
// that draw themselves by depth. The module fills these entries when it
// starts; an unset entry answers as no system (nothing is drawn). Sprites
// and backgrounds are drawn through their classes directly.

#include <cstdint>

// A background resource seen as a tile set (Background_Tileset).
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
    // ---- Particle systems that draw automatically ----
    // Highest depth of those systems; -1e9 when there are none.
    float (*particlesMaxDepth)() = nullptr;
    // The next depth below `depth`; -1e9 when there is none.
    float (*particlesNextDepthBelow)(float depth) = nullptr;
    void (*particlesDrawAtDepth)(float depth) = nullptr;
    // A particle system element of a layer: draws that system.
    void (*particleSystemDraw)(int system) = nullptr;
    // The game data's embedded images were read, or freed: the particle
    // shapes drawn from them are looked up again, or forgotten.
    void (*particleShapeImagesLoaded)() = nullptr;
    void (*particleShapeImagesFreed)() = nullptr;
};
extern DrawServices g_DrawServices;
