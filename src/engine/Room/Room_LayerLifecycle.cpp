#include "Room/Room_LayerLifecycle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Core/RunFlags.h"
#include "Core/TimingSource.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Husk.h"
#include "Object/Instance_Main.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"
#include "Room/Room_Class.h"
#include "Room/Room_Layers.h"

namespace {

template <class T>
T* CopyOf(const CLayerElement* from) {
    auto* to = static_cast<T*>(Layer_NewElement(from->type));
    const CLayerElement head = *to;
    *to = *static_cast<const T*>(from);
    // The copy's own head: fresh links, not prepared, no layer yet.
    to->layer = nullptr;
    to->next = head.next;
    to->prev = head.prev;
    to->prepared = false;
    return to;
}

// Steps an animation index by its speed and wraps it once into the sprite's frames.
void Animate(float& index, float speed, int32_t speedType, int32_t sprite, double fps) {
    if (speedType == 1) index += speed;
    else if (fps != 0) index += static_cast<float>(speed / fps);
    float n = 0.0f;
    if (!Service_Ask(g_RoomAssets.spriteFrames, false, sprite, &n)) n = 0.0f;
    if (index >= n) index -= n;
    else if (index < 0) index += n;
}

}  // namespace

CLayerElement* Layer_CopyElement(const CLayerElement* from) {
    switch (from->type) {
        case LayerElementType::Background: {
            auto* e = CopyOf<CLayerBackgroundElement>(from);
            if (e->data) {
                auto* data = static_cast<LayerBackgroundData*>(MemAlloc(sizeof(LayerBackgroundData)));
                *data = *e->data;
                e->data = data;
            }
            return e;
        }
        case LayerElementType::Instance: {
            auto* e = CopyOf<CLayerInstanceElement>(from);
            e->instance = nullptr;
            return e;
        }
        case LayerElementType::Sprite: return CopyOf<CLayerSpriteElement>(from);
        case LayerElementType::Tilemap: {
            auto* e = CopyOf<CLayerTilemapElement>(from);
            const size_t n = static_cast<size_t>(e->width) * static_cast<size_t>(e->height);
            auto* cells = n ? static_cast<uint32_t*>(MemAllocNoZero(n * sizeof(uint32_t))) : nullptr;
            if (cells) std::memcpy(cells, e->cells, n * sizeof(uint32_t));
            e->cells = cells;
            e->cells_in_data = false;
            e->mask = 0x7FFFFFFFu;
            return e;
        }
        case LayerElementType::ParticleSystem: return CopyOf<CLayerParticleElement>(from);
        case LayerElementType::Tile: return CopyOf<CLayerTileElement>(from);
        case LayerElementType::Reserved: break;
    }
    return nullptr;
}

void Layer_FreeRoomLayers(CRoomClass* room) {
    if (!room) return;
    RoomLayerState& s = room->layer_state;
    while (CRoomLayer* layer = s.layers.first) {
        while (layer->elements.first) Layer_DeleteElement(room, layer, layer->elements.first, false);
        s.layers.Unlink(layer);
        Layer_FreeLayer(layer);
    }
    s.layer_map.FreeSlots();
    s.last_element = nullptr;
}

void Layer_ResetRoomMaps(CRoomClass* room) {
    if (!room) return;
    RoomLayerState& s = room->layer_state;
    s.layer_map.Init();
    s.element_map.Init();
    s.instance_element_map.Init();
    s.last_element = nullptr;
}

void Layer_CopyRoomLayers(CRoomClass* target, const CRoomClass* source) {
    if (!target || !source) return;
    Layer_FreeRoomLayers(target);
    Layer_ResetRoomMaps(target);
    RoomLayerState& t = target->layer_state;
    for (const CRoomLayer* from = source->layer_state.layers.first; from; from = from->next) {
        CRoomLayer* layer = Layer_NewLayer();
        layer->id = from->id;
        layer->depth = from->depth;
        layer->x = from->x;
        layer->y = from->y;
        layer->hspeed = from->hspeed;
        layer->vspeed = from->vspeed;
        layer->visible = from->visible;
        layer->begin_script = from->begin_script;
        layer->end_script = from->end_script;
        layer->shader = from->shader;
        layer->name_in_data = from->name_in_data;
        layer->name = from->name_in_data ? from->name : String_Duplicate(from->name);
        for (const CLayerElement* e = from->elements.first; e; e = e->next) {
            if (e->type == LayerElementType::Background && !static_cast<const CLayerBackgroundElement*>(e)->data)
                continue;
            if (CLayerElement* copy = Layer_CopyElement(e)) Layer_LinkElement(target, layer, copy, false);
        }
        t.layers.PushBack(layer);
        t.layer_map.Insert(layer->id, layer);
    }
}

void Layer_StartRoom(CRoomClass* room) {
    if (!LayerMode || !room) return;
    for (CRoomLayer* layer = room->layer_state.layers.first; layer; layer = layer->next) {
        layer->timing.Reset();
        for (CLayerElement *e = layer->elements.first, *next; e; e = next) {
            next = e->next;
            Layer_PrepareElement(room, layer, e);
        }
    }
    // Ascending id order: the same layers for the same room every time.
    std::vector<CInstance*> live;
    InstanceIdMap_ForEach([](CInstance* inst, void* out) { static_cast<std::vector<CInstance*>*>(out)->push_back(inst); },
                          &live);
    std::sort(live.begin(), live.end(), [](const CInstance* a, const CInstance* b) { return a->id < b->id; });
    for (CInstance* inst : live) Layer_PlaceInstance(room, inst);
    if (!LayerScratchInstance) LayerScratchInstance = new CInstance(0, 0, 0, -1, false);
    for (CRoomLayer* layer = room->layer_state.layers.first; layer; layer = layer->next)
        Layer_MoveDeactivatedToEnd(layer);
}

void Layer_EndRoom(CRoomClass* room) {
    if (!room) return;
    for (CRoomLayer* layer = room->layer_state.layers.first; layer; layer = layer->next)
        for (CLayerElement* e = layer->elements.first; e; e = e->next) Layer_ReleaseElementData(e);
    Instance_Free(LayerScratchInstance);
    LayerScratchInstance = nullptr;
}

void Room_UpdateLayers(CRoomClass* room) {
    if (!LayerMode || !room) return;
    const double fps = g_GameClock.GetSpeed();
    for (CRoomLayer* layer = room->layer_state.layers.first; layer; layer = layer->next) {
        layer->x += layer->hspeed;
        layer->y += layer->vspeed;
        for (CLayerElement* e = layer->elements.first; e; e = e->next) {
            if (e->type == LayerElementType::Background) {
                LayerBackgroundData* d = static_cast<CLayerBackgroundElement*>(e)->data;
                if (d) Animate(d->image_index, d->image_speed, d->speed_type, d->sprite_index, fps);
            } else if (e->type == LayerElementType::Sprite) {
                auto* s = static_cast<CLayerSpriteElement*>(e);
                Animate(s->image_index, s->image_speed, s->speed_type, s->sprite_index, fps);
            } else if (e->type == LayerElementType::Tilemap) {
                auto* m = static_cast<CLayerTilemapElement*>(e);
                uint64_t frameTime = 0;
                uint32_t framesPerTile = 0;
                if (!Service_Ask(g_RoomAssets.tilesetTiming, false, m->tileset, &frameTime, &framesPerTile)) continue;
                // A tile set without a frame time or frames leaves the frame at 0.
                if (frameTime == 0 || framesPerTile == 0 || fps == 0) continue;
                m->frame += static_cast<float>(1000000.0 / static_cast<double>(frameTime) / fps);
                m->frame = std::fmod(m->frame, static_cast<float>(framesPerTile));
            } else if (const CInstance* inst = Layer_InstanceOf(e); inst && inst->deactivated) {
                break;
            }
        }
    }
}
