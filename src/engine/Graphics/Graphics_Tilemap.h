#pragma once
// Tilemaps and single tiles drawn with a tile set (a background cut into
// equal tiles). A fast path writes textured quads straight into the batch,
// culled by whole rows and columns; tile sets on cropped texture page
// entries take a slow path through the background's general draw.
//
// A tile data word: bits 0-18 the tile index (0 empty), bit 28 mirror,
// bit 29 flip, bit 30 rotate by 90 degrees; bit 31 never draws.

#include <cstdint>

#include "Room/Room_Layers.h"  // GlobalTileMask, ANDed into every word drawn

struct DeviceTexture;
struct TilesetInfo;


// What a tilemap element gives the drawing.
struct TilemapDrawSource {
    int tileset;           // background index
    float x, y;
    int width, height;     // in cells
    float frame;           // animation frame (truncated)
    const uint32_t* cells; // width * height words, row by row
    uint32_t mask;
};

// The layer a tilemap element sits on: its offset.
struct TilemapLayerOffset {
    float x, y;
};

struct TileDrawInfo {
    DeviceTexture* texture;
    float uOffset, vOffset;   // the first tile's top-left inside its border
    float tileU, tileV;       // a tile's size in texture units
    float columnStep, rowStep;
    float ratioX, ratioY;     // stored to untrimmed image size
    bool fast;
};

// False (and no texture) when the tile set is missing.
bool Tileset_GetDrawInfo(int tileset, TilesetInfo* set, TileDrawInfo* out);
// viewRect: left, top, right, bottom. With a layer, drawn at the element's
// position plus the layer's offset at the current draw depth; without one,
// at (x, y) and `depth`.
void Tilemap_Draw(const int* viewRect, const TilemapLayerOffset* layer, const TilemapDrawSource* element, float x,
                  float y, float depth);
// One tile with its top-left corner at (x, y).
void Tile_DrawOne(const int* viewRect, int tileset, uint32_t tileData, int frame, float x, float y, float depth);
