#include "Room/Room_LayerData.h"

#include <cstdint>
#include <string>

#include "Core/ChunkReader.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Room/Room_Layers.h"

namespace {

enum LayerKind : int32_t { kBackgroundLayer = 1, kInstancesLayer = 2, kAssetsLayer = 3, kTilemapLayer = 4 };

struct Source {
    ChunkReader& r;
    const char* room;
    int32_t layer;  // the record's position in the list

    bool Fail(const char* what) { return r.Fail("room %s, layer %d: %s", room, layer, what); }
    bool Need(size_t at, uint64_t length, const char* what) {
        return length <= SIZE_MAX - at && r.InChunk(at, static_cast<size_t>(length)) ? true : Fail(what);
    }
    // A list inside the chunk: its count, or -1.
    int32_t List(size_t at, const char* what) {
        if (!r.InChunk(at, 4)) return Fail(what), -1;
        const uint32_t n = r.U32(at);
        if (!Need(at + 4, uint64_t{n} * 4, what)) return -1;
        return static_cast<int32_t>(n);
    }
    // The offset held in entry i of the list at `at`.
    size_t Entry(size_t at, int32_t i) const { return r.U32(at + 4 + 4 * static_cast<size_t>(i)); }
    // A name in the data: shared when it ends there, else kept by the
    // process; null for none. False when the text does not fit.
    bool Name(uint32_t offset, const char** out) {
        std::string text;
        if (!r.Text(offset, &text, (std::string("room ") + room + " layer name").c_str())) return false;
        *out = nullptr;
        if (offset == 0) return true;
        const uint8_t* p = r.base() + offset;
        *out = offset + text.size() < r.chunkEnd() && p[text.size()] == 0 ? reinterpret_cast<const char*>(p)
                                                                            : Layer_KeepName(text.c_str());
        return true;
    }
};

float Alpha(uint32_t colour) { return static_cast<float>((colour >> 24) / 255.0); }

bool BuildBackground(Source& s, CRoomClass* room, CRoomLayer* layer, size_t at) {
    if (!s.Need(at, 76, "background layer record past the chunk")) return false;
    ChunkReader& r = s.r;
    auto* e = static_cast<CLayerBackgroundElement*>(Layer_NewElement(LayerElementType::Background));
    auto* d = static_cast<LayerBackgroundData*>(MemAlloc(sizeof(LayerBackgroundData)));
    d->visible = r.S32(at + 36) != 0;
    d->foreground = r.S32(at + 40) != 0;
    d->sprite_index = r.S32(at + 44);
    d->htiled = r.S32(at + 48) != 0;
    d->vtiled = r.S32(at + 52) != 0;
    d->stretch = r.S32(at + 56) != 0;
    const uint32_t colour = r.U32(at + 60);
    d->blend = colour & 0xFFFFFFu;
    d->alpha = Alpha(colour);
    d->image_index = r.F32(at + 64);
    d->image_speed = r.F32(at + 68);
    d->speed_type = r.S32(at + 72);
    d->xscale = d->yscale = 1;
    e->data = d;
    e->name = layer->name;
    Layer_AddElement(room, layer, e, false);
    return true;
}

bool BuildInstances(Source& s, CRoomClass* room, CRoomLayer* layer, size_t at) {
    if (!s.Need(at, 40, "instances layer record past the chunk")) return false;
    const int32_t n = s.r.S32(at + 36);
    if (n < 0 || !s.Need(at + 40, uint64_t(n) * 4, "instance ids past the chunk")) return false;
    for (int32_t i = 0; i < n; ++i) {
        auto* e = static_cast<CLayerInstanceElement*>(Layer_NewElement(LayerElementType::Instance));
        e->instance_id = s.r.S32(at + 40 + 4 * static_cast<size_t>(i));
        Layer_AddElement(room, layer, e, false);
    }
    return true;
}

bool BuildAssets(Source& s, CRoomClass* room, CRoomLayer* layer, size_t at) {
    if (!s.Need(at, 44, "assets layer record past the chunk")) return false;
    ChunkReader& r = s.r;
    const size_t tilesAt = r.U32(at + 36), spritesAt = r.U32(at + 40);
    const int32_t tiles = tilesAt ? s.List(tilesAt, "tile list past the chunk") : 0;
    const int32_t sprites = spritesAt ? s.List(spritesAt, "sprite list past the chunk") : 0;
    if (tiles < 0 || sprites < 0) return false;
    for (int32_t i = 0; i < tiles; ++i)
        if (!s.Need(s.Entry(tilesAt, i), 48, "tile record past the chunk")) return false;
    for (int32_t i = 0; i < sprites; ++i)
        if (!s.Need(s.Entry(spritesAt, i), 44, "sprite record past the chunk")) return false;
    for (int32_t i = 0; i < tiles; ++i) {
        const size_t t = s.Entry(tilesAt, i);
        auto* e = static_cast<CLayerTileElement*>(Layer_NewElement(LayerElementType::Tile));
        e->x = static_cast<float>(r.S32(t));
        e->y = static_cast<float>(r.S32(t + 4));
        e->sprite_index = r.S32(t + 8);
        e->left = r.S32(t + 12);
        e->top = r.S32(t + 16);
        e->width = r.S32(t + 20);
        e->height = r.S32(t + 24);
        e->xscale = r.F32(t + 36);
        e->yscale = r.F32(t + 40);
        const uint32_t colour = r.U32(t + 44);
        e->blend = colour & 0xFFFFFFu;
        e->alpha = Alpha(colour);
        e->visible = true;
        Layer_AddElement(room, layer, e, false);
    }
    for (int32_t i = 0; i < sprites; ++i) {
        const size_t p = s.Entry(spritesAt, i);
        const char* name = nullptr;
        if (!s.Name(r.U32(p), &name)) return false;
        auto* e = static_cast<CLayerSpriteElement*>(Layer_NewElement(LayerElementType::Sprite));
        e->name = name;
        e->sprite_index = r.S32(p + 4);
        e->x = static_cast<float>(r.S32(p + 8));
        e->y = static_cast<float>(r.S32(p + 12));
        e->xscale = r.F32(p + 16);
        e->yscale = r.F32(p + 20);
        const uint32_t colour = r.U32(p + 24);
        e->blend = colour & 0xFFFFFFu;
        e->alpha = Alpha(colour);
        e->image_speed = r.F32(p + 28);
        e->speed_type = r.S32(p + 32);
        e->image_index = r.F32(p + 36);
        e->angle = r.F32(p + 40);
        Layer_AddElement(room, layer, e, false);
    }
    return true;
}

bool BuildTilemap(Source& s, CRoomClass* room, CRoomLayer* layer, size_t at) {
    if (!s.Need(at, 48, "tilemap layer record past the chunk")) return false;
    ChunkReader& r = s.r;
    const int32_t width = r.S32(at + 40), height = r.S32(at + 44);
    if (width < 0 || height < 0) return s.Fail("tilemap of a negative size");
    if (!s.Need(at + 48, uint64_t(width) * uint64_t(height) * 4, "tilemap cells past the chunk")) return false;
    auto* e = static_cast<CLayerTilemapElement*>(Layer_NewElement(LayerElementType::Tilemap));
    e->tileset = r.S32(at + 36);
    e->width = width;
    e->height = height;
    // In place: the game data stays loaded while the game runs.
    e->cells = width && height ? reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(r.base()) + at + 48) : nullptr;
    e->cells_in_data = true;
    e->name = layer->name;
    Layer_AddElement(room, layer, e, false);
    return true;
}

}  // namespace

bool Layer_BuildFromRoomData(ChunkReader& r, CRoomClass* room, size_t listAt) {
    Source s{r, room->name ? room->name : "", -1};
    const int32_t count = s.List(listAt, "layer list past the chunk");
    if (count < 0) return false;
    for (int32_t i = 0; i < count; ++i) {
        s.layer = i;
        const size_t at = s.Entry(listAt, i);
        if (!s.Need(at, 36, "layer record past the chunk")) return false;
        const char* name = nullptr;
        if (!s.Name(r.U32(at), &name)) return false;
        CRoomLayer* layer = Layer_NewLayer();
        layer->name = name;
        layer->name_in_data = true;  // shared with the data or kept by the process: never freed
        layer->id = r.S32(at + 4);
        layer->depth = r.S32(at + 12);
        layer->x = r.F32(at + 16);
        layer->y = r.F32(at + 20);
        layer->hspeed = r.F32(at + 24);
        layer->vspeed = r.F32(at + 28);
        layer->visible = r.S32(at + 32) != 0;
        bool built = true;
        switch (r.S32(at + 8)) {
            case kBackgroundLayer: built = BuildBackground(s, room, layer, at); break;
            case kInstancesLayer: built = BuildInstances(s, room, layer, at); break;
            case kAssetsLayer: built = BuildAssets(s, room, layer, at); break;
            case kTilemapLayer: built = BuildTilemap(s, room, layer, at); break;
            default: break;  // a layer without elements
        }
        // Linked even when its payload failed, so that the room's reset frees it.
        Layer_InsertSorted(room, layer);
        if (!built) return false;
        if (layer->id > MaxDataLayerId) MaxDataLayerId = layer->id;
    }
    return true;
}
