/*
 * Rebuilds a saved layer inside a room. The layer record is filled first, then put into the room's
 * depth order, and after that its elements are made one kind at a time and handed to
 * Layer_AddElement, which numbers them and links them to the layer. Backgrounds and tilemaps get
 * memory of their own here, while sprites and tiles go through Layer_CopyElement. The saved layer
 * is only read, so nothing in the room points into it afterwards.
 */
#include "Room/Room_LayerSave.h"

#include <cstring>

#include "Code/BuiltinTable.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_LayerLifecycle.h"

void Layer_ReadFromSave(CRoomClass* room, const SavedLayer& s, bool prepare) {
    if (!room) return;
    CRoomLayer* layer = Layer_NewLayer();
    layer->id = s.id;
    layer->name = String_Duplicate(s.name.empty() ? nullptr : s.name.c_str());
    layer->depth = s.depth;
    layer->x = s.x;
    layer->y = s.y;
    layer->hspeed = s.hspeed;
    layer->vspeed = s.vspeed;
    layer->visible = s.visible;
    layer->dynamic = s.dynamic;
    layer->begin_script = s.begin_script;
    layer->end_script = s.end_script;
    layer->shader = s.shader;
    // Layer_InsertSorted reads the depth and the id, so both must be set before this call.
    Layer_InsertSorted(room, layer);
    for (const LayerBackgroundData& data : s.backgrounds) {
        auto* e = static_cast<CLayerBackgroundElement*>(Layer_NewElement(LayerElementType::Background));
        e->data = static_cast<LayerBackgroundData*>(MemAlloc(sizeof(LayerBackgroundData)));
        *e->data = data;
        Layer_AddElement(room, layer, e, prepare);
    }
    for (const SavedLayerTilemap& m : s.tilemaps) {
        auto* e = static_cast<CLayerTilemapElement*>(Layer_NewElement(LayerElementType::Tilemap));
        e->tileset = m.tileset;
        e->name = Layer_KeepName(m.name.c_str());
        e->x = m.x;
        e->y = m.y;
        e->width = m.width;
        e->height = m.height;
        e->frame = m.frame;
        e->mask = m.mask;
        // Without cells the pointer stays null. Allocated cells belong to the element:
        // cells_in_data keeps its false default, so Layer_DeleteElement frees them.
        if (!m.cells.empty()) {
            e->cells = static_cast<uint32_t*>(MemAllocNoZero(m.cells.size() * sizeof(uint32_t)));
            std::memcpy(e->cells, m.cells.data(), m.cells.size() * sizeof(uint32_t));
        }
        Layer_AddElement(room, layer, e, prepare);
    }
    for (const CLayerSpriteElement& from : s.sprites) Layer_AddElement(room, layer, Layer_CopyElement(&from), prepare);
    for (const CLayerTileElement& from : s.tiles) Layer_AddElement(room, layer, Layer_CopyElement(&from), prepare);
}
