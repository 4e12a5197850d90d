#pragma once
// A layer as a saved game holds it: read and checked with the rest of the
// image before anything is applied, then rebuilt in its room. Instance and
// particle-system elements are not saved; instances find their layers again
// when they are read back.

#include <cstdint>
#include <string>
#include <vector>

#include "Room/Room_Layers.h"

struct SavedLayerTilemap {
    int32_t tileset;
    std::string name;
    float x, y;
    int32_t width, height;
    float frame;
    std::vector<uint32_t> cells;  // empty when the width is below 1
    uint32_t mask;
};

struct SavedLayer {
    int32_t id, depth;
    std::string name;  // empty: none
    float x, y, hspeed, vspeed;
    bool visible, dynamic;
    int32_t begin_script, end_script, shader;
    std::vector<LayerBackgroundData> backgrounds;
    std::vector<SavedLayerTilemap> tilemaps;
    std::vector<CLayerSpriteElement> sprites;
    std::vector<CLayerTileElement> tiles;
};

// Rebuilds the layer in the room: its elements (backgrounds, tilemaps,
// sprites, tiles, in that order) each take the next element id and go to
// the front; they are prepared at once when `prepare` is set (the room runs).
void Layer_ReadFromSave(CRoomClass* room, const SavedLayer& saved, bool prepare);
