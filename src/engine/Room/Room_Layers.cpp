/*
 * Keeps the layers of a room and the elements on them, from pooled records to the binding of live
 * instances. A new element is taken from its kind's pool, given an id, linked into a layer and
 * entered in the room's maps, then prepared; removal undoes this and ends with the reset record
 * back in its pool. The layer list, the id maps and each bound instance's layer_id and on_layer
 * describe the same state, so they have to change together. Instances enter by explicit layer or
 * by depth, and dynamic layers are created, merged and destroyed to follow them.
 */
#include "Room/Room_Layers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Core/RunFlags.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Husk.h"
#include "Object/Instance_Main.h"
#include "Object/Instance_Services.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Support/UTF8.h"

int32_t TargetRoomIndex = -1;
bool ForceDrawDepth = false;
int32_t ForcedDrawDepth = 0;
// One counter serves all rooms: Layer_AddElement and Layer_AddInstance both take their ids from
// it.
int32_t NextElementId = 0;
int32_t MaxDataLayerId = 0;
int32_t MaxLayerId = 0;
CInstance* LayerScratchInstance = nullptr;
uint32_t GlobalTileMask = 0x7FFFFFFFu;

// ---- Pools -------------------------------------------------------------------

namespace {

// Counts upwards only: emptying the pools does not lower it, so refilling them adds the new
// records on top.
int64_t g_RecordsAllocated = 0;
bool g_PoolsReady = false;

// A free list of fresh records of one kind.
template <class T>
struct Pool {
    T* first = nullptr;
    int32_t count = 0;
    int32_t initial;
    int32_t growCount;

    explicit Pool(int32_t size) : initial(size), growCount(size) {}

    void Fill(int32_t n) {
        for (int32_t i = 0; i < n; ++i) Put(new T());
        g_RecordsAllocated += n;
    }
    // Hands out the first free record, growing the pool when none is left. Each growth doubles the
    // next one: a pool of 32 first grows by 32, then by 64, then by 128. The record comes out as
    // it was put in, so it has to be reset before Put.
    T* Take() {
        if (!first) {
            Fill(growCount);
            growCount *= 2;
        }
        T* item = first;
        // The links are typed for the shared element head; the cast back to T holds because a pool
        // receives records of its own kind only.
        first = static_cast<T*>(item->next);
        item->next = nullptr;
        --count;
        return item;
    }
    void Put(T* item) {
        item->next = first;
        item->prev = nullptr;
        first = item;
        ++count;
    }
    // Deletes the free records only. Those handed out are not on this list and stay valid.
    void Empty() {
        while (first) {
            T* item = first;
            first = static_cast<T*>(item->next);
            delete item;
        }
        count = 0;
        growCount = initial;
    }
};

Pool<CRoomLayer> g_LayerPool(32);
Pool<CLayerBackgroundElement> g_BackgroundPool(32);
Pool<CLayerInstanceElement> g_InstancePool(256);
Pool<CLayerElement> g_ReservedPool(32);
Pool<CLayerSpriteElement> g_SpritePool(64);
Pool<CLayerTilemapElement> g_TilemapPool(32);
Pool<CLayerParticleElement> g_ParticlePool(32);
Pool<CLayerTileElement> g_TilePool(1024);

// Applies `fn` to every pool's (pool, fresh record) pair.
template <class Fn>
void ForEachPool(Fn fn) {
    fn(g_LayerPool);
    fn(g_BackgroundPool);
    fn(g_InstancePool);
    fn(g_ReservedPool);
    fn(g_SpritePool);
    fn(g_TilemapPool);
    fn(g_ParticlePool);
    fn(g_TilePool);
}

void EnsurePools() {
    if (!g_PoolsReady) Layer_InitPools();
}

// The element must really be a T, since the cast is unchecked. Assigning a fresh T restores the
// defaults, the type included, so that the next Take yields a clean record; it frees nothing the
// old fields pointed to.
template <class T>
void ReturnTo(Pool<T>& pool, CLayerElement* element) {
    T* item = static_cast<T*>(element);
    *item = T();
    pool.Put(item);
}

CLayerInstanceElement* AsInstance(CLayerElement* element) {
    return element && element->type == LayerElementType::Instance ? static_cast<CLayerInstanceElement*>(element)
                                                                   : nullptr;
}

bool IsDeactivatedInstance(const CLayerElement* element) {
    const CInstance* inst = Layer_InstanceOf(element);
    return inst && inst->deactivated;
}

// Takes an element out of its layer and the room's maps and returns it to
// its pool (the element must not own data any more).
void DropElement(CRoomClass* room, CRoomLayer* layer, CLayerElement* element) {
    RoomLayerState& s = room->layer_state;
    // The map entries go first because Layer_FreeElement resets the id and instance_id they are
    // found by. The last_element cache must be cleared too, or Layer_FindElement could return a
    // record that is already back in its pool. The instance's own layer_id and on_layer are left
    // to the caller.
    s.element_map.Remove(element->id);
    if (auto* e = AsInstance(element)) s.instance_element_map.Remove(e->instance_id);
    if (s.last_element == element) s.last_element = nullptr;
    layer->elements.Unlink(element);
    Layer_FreeElement(element);
}

// Continues above both the ids from the data and those already given out: with MaxLayerId 5 and
// MaxDataLayerId 20 the next ids are 21 and 22.
int32_t NextRuntimeLayerId() {
    MaxLayerId = std::max(MaxLayerId, MaxDataLayerId) + 1;
    return MaxLayerId;
}

CRoomLayer* NewLayerIn(CRoomClass* room, int32_t depth, const char* name, bool dynamic) {
    if (!room) return nullptr;
    CRoomLayer* layer = Layer_NewLayer();
    layer->id = NextRuntimeLayerId();
    layer->depth = depth;
    layer->name = String_Duplicate(name);
    layer->dynamic = dynamic;
    // Sorting and the layer map use the depth and id, so the layer is inserted only once they are
    // filled in.
    Layer_InsertSorted(room, layer);
    return layer;
}

// Cuts towards zero, so 12.7 gives 12 and -0.5 gives 0.
int32_t TruncatedDepth(const CInstance* inst) { return static_cast<int32_t>(std::trunc(inst->depth)); }

}  // namespace

// Can run again at any time to bring the pools back to their initial size; it also drops the
// scratch instance and restores the tile mask. EnsurePools calls it on the first request for a
// record, including the first one after Layer_ShutdownPools.
void Layer_InitPools() {
    ForEachPool([](auto& pool) {
        pool.Empty();
        pool.Fill(pool.initial);
    });
    Instance_Free(LayerScratchInstance);
    LayerScratchInstance = nullptr;
    g_PoolsReady = true;
    GlobalTileMask = 0x7FFFFFFFu;
}

void Layer_ShutdownPools() {
    ForEachPool([](auto& pool) { pool.Empty(); });
    g_PoolsReady = false;
}

int64_t Layer_PoolRecordsAllocated() { return g_RecordsAllocated; }

CRoomLayer* Layer_NewLayer() {
    EnsurePools();
    return g_LayerPool.Take();
}

// Frees the name unless it lies in the game data. The reset also forgets the element list without
// freeing its elements, so the list must be empty by now: Layer_Destroy deletes them and
// Layer_SetDepth splices them away first.
void Layer_FreeLayer(CRoomLayer* layer) {
    if (!layer) return;
    if (!layer->name_in_data) MemFree(const_cast<char*>(layer->name));
    *layer = CRoomLayer();
    g_LayerPool.Put(layer);
}

CLayerElement* Layer_NewElement(LayerElementType type) {
    EnsurePools();
    switch (type) {
        case LayerElementType::Background: return g_BackgroundPool.Take();
        case LayerElementType::Instance: return g_InstancePool.Take();
        case LayerElementType::Sprite: return g_SpritePool.Take();
        case LayerElementType::Tilemap: return g_TilemapPool.Take();
        case LayerElementType::ParticleSystem: return g_ParticlePool.Take();
        case LayerElementType::Tile: return g_TilePool.Take();
        case LayerElementType::Reserved: break;
    }
    // Reserved and any value outside the enum end up here, as they do in Layer_FreeElement, so
    // such a record returns to the pool it came from.
    CLayerElement* element = g_ReservedPool.Take();
    element->type = LayerElementType::Reserved;
    return element;
}

// Picks the pool by the element's type, so the type must not change while the element is in use.
// Owned data, such as a background's record or a tilemap's cells, has to be freed beforehand;
// Layer_DeleteElement does that.
void Layer_FreeElement(CLayerElement* element) {
    if (!element) return;
    switch (element->type) {
        case LayerElementType::Background: return ReturnTo(g_BackgroundPool, element);
        case LayerElementType::Instance: return ReturnTo(g_InstancePool, element);
        case LayerElementType::Sprite: return ReturnTo(g_SpritePool, element);
        case LayerElementType::Tilemap: return ReturnTo(g_TilemapPool, element);
        case LayerElementType::ParticleSystem: return ReturnTo(g_ParticlePool, element);
        case LayerElementType::Tile: return ReturnTo(g_TilePool, element);
        case LayerElementType::Reserved: break;
    }
    ReturnTo(g_ReservedPool, element);
}

// Equal names share one stored string. The set keeps each string in a node of its own, so the
// returned pointer stays valid when the set grows. Null and empty names both give null.
const char* Layer_KeepName(const char* name) {
    static std::unordered_set<std::string> names;
    return name && *name ? names.insert(name).first->c_str() : nullptr;
}

CLayerParticleElement* Layer_NewParticleSystemElement() {
    return static_cast<CLayerParticleElement*>(Layer_NewElement(LayerElementType::ParticleSystem));
}

// ---- Lookup --------------------------------------------------------------------

CRoomClass* Layer_GetTargetRoom() {
    if (TargetRoomIndex != -1) {
        if (CRoomClass* room = Room_Get(TargetRoomIndex)) return room;
    }
    return RunningRoom;
}

CRoomLayer* Layer_FindById(CRoomClass* room, int32_t id) {
    return room ? room->layer_state.layer_map.Find(id) : nullptr;
}

CRoomLayer* Layer_FindByName(CRoomClass* room, const char* name) {
    if (!room || !name) return nullptr;
    for (CRoomLayer* l = room->layer_state.layers.first; l; l = l->next)
        if (l->name && UTF8_CompareNoCase(l->name, name) == 0) return l;
    return nullptr;
}

// Returns the first match in list order. The walk stops at the first larger depth, which is right
// only while the list stays sorted.
CRoomLayer* Layer_FindAtDepth(CRoomClass* room, int32_t depth, bool dynamicOnly) {
    if (!room) return nullptr;
    for (CRoomLayer* l = room->layer_state.layers.first; l && l->depth <= depth; l = l->next)
        if (l->depth == depth && (!dynamicOnly || l->dynamic)) return l;
    return nullptr;
}

// Tries the last element found before the map, which makes repeated calls for one id cheap. A miss
// stores null in the cache and leaves outLayer null.
CLayerElement* Layer_FindElement(CRoomClass* room, int32_t id, CRoomLayer** outLayer) {
    if (outLayer) *outLayer = nullptr;
    if (!room) return nullptr;
    RoomLayerState& s = room->layer_state;
    CLayerElement* element =
        s.last_element && s.last_element->id == id ? s.last_element : s.element_map.Find(id);
    s.last_element = element;
    if (element && outLayer) *outLayer = element->layer;
    return element;
}

CLayerElement* Layer_FindElementByName(CRoomLayer* layer, const char* name) {
    if (!layer || !name) return nullptr;
    for (CLayerElement* e = layer->elements.first; e; e = e->next)
        if (e->name && UTF8_CompareNoCase(e->name, name) == 0) return e;
    return nullptr;
}

CLayerElement* Layer_FindElementInLayer(CRoomLayer* layer, int32_t id) {
    if (!layer) return nullptr;
    for (CLayerElement* e = layer->elements.first; e; e = e->next)
        if (e->id == id) return e;
    return nullptr;
}

// Gives -1 when there is no room, no element for the instance, or an element that is not linked to
// a layer.
int32_t Layer_InstanceLayerId(CRoomClass* room, int32_t instanceId) {
    if (!room) return -1;
    CLayerElement* e = room->layer_state.instance_element_map.Find(instanceId);
    return e && e->layer ? e->layer->id : -1;
}

// ---- Layers --------------------------------------------------------------------

CRoomLayer* Layer_Create(CRoomClass* room, int32_t depth, const char* name) {
    return NewLayerIn(room, depth, name, false);
}

CRoomLayer* Layer_CreateDynamic(CRoomClass* room, int32_t depth) { return NewLayerIn(room, depth, nullptr, true); }

// Places the layer behind those of equal depth: with depths 0, 100 and 200, a new layer of 100
// goes just before the 200. When no larger depth exists, `at` is null and the layer goes to the
// end.
void Layer_InsertSorted(CRoomClass* room, CRoomLayer* layer) {
    if (!room || !layer) return;
    RoomLayerState& s = room->layer_state;
    CRoomLayer* at = s.layers.first;
    while (at && at->depth <= layer->depth) at = at->next;
    s.layers.InsertBefore(at, layer);
    s.layer_map.Insert(layer->id, layer);
}

// Moves the layer to its new place in the sorted list. With A at 0, B at 100 and C at 200,
// lowering C to 100 gives A, C, B, while raising A to 100 gives B, A, C. Merging is considered
// only on the way up, and it frees `layer`, so a caller that passes `merge` must not use the
// pointer afterwards.
void Layer_SetDepth(CRoomClass* room, CRoomLayer* layer, int32_t depth, bool merge) {
    if (!room || !layer || layer->depth == depth) return;
    RoomLayerState& s = room->layer_state;
    const bool lower = depth < layer->depth;
    layer->depth = depth;
    if (lower) {
        // Before every other layer of the new depth.
        CRoomLayer* at = layer->prev;
        while (at && at->depth >= depth) at = at->prev;
        // The layer already stands in the right place, so the new depth value is all that changes.
        if (layer->prev == at) return;
        s.layers.Unlink(layer);
        s.layers.InsertAfter(at, layer);
        return;
    }
    // After every layer of the new depth it does not merge with.
    CRoomLayer* at = layer->next;
    for (; at && at->depth <= depth; at = at->next) {
        if (at->depth == depth && merge && at->dynamic && layer->dynamic) {
            // Elements and bound instances are pointed at the surviving layer before the splice,
            // because the splice empties the list walked here. The element maps need no change:
            // they lead to elements, not to layers.
            for (CLayerElement* e = layer->elements.first; e; e = e->next) {
                e->layer = at;
                if (CInstance* inst = Layer_InstanceOf(e)) inst->layer_id = at->id;
            }
            at->elements.Splice(layer->elements);
            s.layers.Unlink(layer);
            s.layer_map.Remove(layer->id);
            Layer_FreeLayer(layer);
            return;
        }
    }
    if (layer->next == at) return;
    s.layers.Unlink(layer);
    s.layers.InsertBefore(at, layer);
}

// Deletes the elements along with their instances, then the layer itself. The loop takes the first
// element anew each time, since every deletion unlinks it.
void Layer_Destroy(CRoomClass* room, int32_t id) {
    CRoomLayer* layer = Layer_FindById(room, id);
    if (!layer) return;
    while (layer->elements.first) Layer_DeleteElement(room, layer, layer->elements.first, true);
    RoomLayerState& s = room->layer_state;
    s.layers.Unlink(layer);
    s.layer_map.Remove(layer->id);
    Layer_FreeLayer(layer);
}

// ---- Elements ------------------------------------------------------------------

void Layer_LinkElement(CRoomClass* room, CRoomLayer* layer, CLayerElement* element, bool atEnd) {
    if (!room || !layer || !element) return;
    if (atEnd) layer->elements.PushBack(element); else layer->elements.PushFront(element);
    element->layer = layer;
    RoomLayerState& s = room->layer_state;
    s.element_map.Insert(element->id, element);
    if (auto* e = AsInstance(element)) s.instance_element_map.Insert(e->instance_id, element);
}

int32_t Layer_AddElement(CRoomClass* room, CRoomLayer* layer, CLayerElement* element, bool prepare) {
    if (!room || !layer || !element) {
        Layer_FreeElement(element);  // the element was handed over: refused, it goes back to its pool
        return -1;
    }
    // The id is taken before linking because the map is keyed by it. An element that cannot be
    // bound yet still stays on the layer and its id is returned.
    element->id = NextElementId++;
    Layer_LinkElement(room, layer, element, false);
    if (prepare) Layer_PrepareElement(room, layer, element);
    return element->id;
}

// `dynamic` narrows the search to dynamic layers and also allows one to be made. Without it any
// layer of that depth will do, and if there is none the element is refused.
int32_t Layer_AddElementAtDepth(CRoomClass* room, int32_t depth, CLayerElement* element, bool prepare,
                                bool dynamic) {
    CRoomLayer* layer = nullptr;
    if (room && element) {
        layer = Layer_FindAtDepth(room, depth, dynamic);
        if (!layer && dynamic) layer = Layer_CreateDynamic(room, depth);
    }
    return Layer_AddElement(room, layer, element, prepare);  // refuses and frees without a layer
}

// Instance elements are bound to their live instance; other kinds are just marked. If the instance
// cannot be found, the element stays unprepared, so a later call can try again.
void Layer_PrepareElement(CRoomClass* room, CRoomLayer* layer, CLayerElement* element) {
    if (!room || !layer || !element || element->prepared) return;
    CLayerInstanceElement* e = AsInstance(element);
    if (!e) {
        element->prepared = true;
        return;
    }
    CInstance* inst = e->instance_id >= 0 ? Instance_FindById(e->instance_id) : nullptr;
    if (!inst) return;
    RoomLayerState& s = room->layer_state;
    // The instance leaves the element that carried it (an emptied dynamic
    // layer stays: the room start places the rest afterwards).
    if (CRoomLayer* old = inst->on_layer ? Layer_FindById(room, inst->layer_id) : nullptr) {
        for (CLayerElement* c = old->elements.first; c; c = c->next) {
            if (c == e || Layer_InstanceOf(c) != inst) continue;
            // This frees c, so the loop has to end here without reading c->next.
            DropElement(room, old, c);
            break;
        }
    }
    e->instance = inst;
    inst->layer_id = layer->id;
    inst->on_layer = true;
    e->prepared = true;
    // Dropping the old element also removed the map entry for this instance id, which both
    // elements share, so it is entered again for the new one.
    s.instance_element_map.Insert(e->instance_id, element);
}

// Undoes Layer_PrepareElement only: the element stays linked and in the maps, and background
// records and tilemap cells are not freed here.
void Layer_ReleaseElementData(CLayerElement* element) {
    if (!element) return;
    if (auto* e = AsInstance(element)) {
        // Only the instance this element carries: another room's unbound
        // element for the same id must not take a live instance off its layer.
        CInstance* inst = e->instance ? Instance_FindById(e->instance_id) : nullptr;
        if (inst && inst == e->instance) {
            inst->on_layer = false;
            inst->layer_id = -1;
        }
        e->instance = nullptr;
    }
    element->prepared = false;
}

// Removes the element for good, with the data it owns. `destroyInstances` decides whether the
// instance of an instance element is destroyed too or merely taken off the layer.
void Layer_DeleteElement(CRoomClass* room, CRoomLayer* layer, CLayerElement* element, bool destroyInstances) {
    if (!room || !layer || !element) return;
    RoomLayerState& s = room->layer_state;
    s.element_map.Remove(element->id);
    if (s.last_element == element) s.last_element = nullptr;
    Layer_ReleaseElementData(element);
    switch (element->type) {
        case LayerElementType::Background: {
            auto* e = static_cast<CLayerBackgroundElement*>(element);
            MemFree(e->data);
            e->data = nullptr;
            break;
        }
        case LayerElementType::Instance: {
            auto* e = static_cast<CLayerInstanceElement*>(element);
            s.instance_element_map.Remove(e->instance_id);
            if (destroyInstances && e->instance_id != -14) {
                // The release above has already cleared on_layer of a bound instance, so a
                // Layer_RemoveInstance during its destruction returns at once instead of freeing
                // this element, which is still linked.
                if (CInstance* inst = Instance_FindById(e->instance_id)) Instance_Destroy(inst, true);
            }
            break;
        }
        case LayerElementType::Tilemap: {
            auto* e = static_cast<CLayerTilemapElement*>(element);
            if (!e->cells_in_data) MemFree(e->cells);
            e->cells = nullptr;
            break;
        }
        default: break;
    }
    layer->elements.Unlink(element);
    Layer_FreeElement(element);
}

void Layer_RemoveElementById(CRoomClass* room, int32_t id, bool dropEmptyDynamic, bool destroyInstances) {
    CRoomLayer* layer = nullptr;
    CLayerElement* element = Layer_FindElement(room, id, &layer);
    if (!element || !layer) return;
    Layer_DeleteElement(room, layer, element, destroyInstances);
    // The layer pointer was fetched before the deletion, since the freed element no longer knows
    // its layer.
    if (dropEmptyDynamic && layer->dynamic && layer->elements.count == 0) Layer_Destroy(room, layer->id);
}

// Puts the element at the front of the target layer. The maps keep their entries, because neither
// the element's id nor its instance id changes.
void Layer_MoveElement(CRoomClass* room, CLayerElement* element, CRoomLayer* target) {
    if (!room || !element || !target || element->layer == target) return;
    if (element->layer) element->layer->elements.Unlink(element);
    CInstance* inst = Layer_InstanceOf(element);
    if (inst) {
        inst->layer_id = target->id;
        inst->on_layer = true;
    }
    target->elements.PushFront(element);
    element->layer = target;
    // Sends a deactivated instance to the end in the layer mode. It runs last because
    // Layer_ResortInstance does nothing unless the instance's layer_id and the element's layer
    // already agree.
    if (inst) Layer_ResortInstance(room, inst);
}

// ---- Instances -----------------------------------------------------------------

void Layer_AddInstance(CRoomClass* room, CRoomLayer* layer, CInstance* inst) {
    if (!room || !layer || !inst || inst->on_layer) return;
    RoomLayerState& s = room->layer_state;
    auto* e = static_cast<CLayerInstanceElement*>(s.instance_element_map.Find(inst->id));
    const bool fresh = e == nullptr;
    if (fresh) {
        e = static_cast<CLayerInstanceElement*>(Layer_NewElement(LayerElementType::Instance));
        e->id = NextElementId++;
        e->instance_id = inst->id;
    } else if (e->instance) {
        g_DebugConsole.Output("Attempting to add instance %d multiple times to a layer", inst->id);
        return;
    }
    e->instance = inst;
    e->prepared = true;
    // A reused element stays on the layer that holds it.
    CRoomLayer* home = fresh || !e->layer ? layer : e->layer;
    inst->layer_id = home->id;
    inst->on_layer = true;
    // The instance takes over the layer's depth: one with depth 12.7 that joins a layer at 12 ends
    // up at 12.
    inst->depth = static_cast<float>(home->depth);
    if (fresh || !e->layer) Layer_LinkElement(room, home, e, inst->deactivated);
    else if (inst->deactivated) Layer_ResortInstance(room, inst);
}

// Gives an instance its place in the layer mode. A layer_id that names an existing layer wins;
// otherwise the truncated depth decides, and only a dynamic layer is accepted or made, so an
// ordinary layer of the same depth is passed over.
void Layer_PlaceInstance(CRoomClass* room, CInstance* inst) {
    if (!LayerMode || !room || !inst || inst->on_layer) return;
    CRoomLayer* layer = inst->layer_id != -1 ? Layer_FindById(room, inst->layer_id) : nullptr;
    if (!layer) {
        const int32_t d = TruncatedDepth(inst);
        layer = Layer_FindAtDepth(room, d, true);
        if (!layer) layer = Layer_CreateDynamic(room, d);
    }
    Layer_AddInstance(room, layer, inst);
}

namespace {

// Takes the instance id's element off `layer`; false (with the console
// line) when it sits on another layer.
bool TakeInstanceElement(CRoomClass* room, CRoomLayer* layer, int32_t instanceId) {
    CLayerElement* element = room->layer_state.instance_element_map.Find(instanceId);
    // An instance without a linked element is no integrity error, so this case gives no console
    // line.
    if (!element || !element->layer) return false;
    if (element->layer != layer) {
        g_DebugConsole.Output("Layer system integrity compromised, instance %d not on layer %d\n", instanceId,
                              layer->id);
        return false;
    }
    DropElement(room, layer, element);
    return true;
}

}  // namespace

// Changes the instance only if its element was really on this layer; otherwise both stay as they
// were.
void Layer_RemoveInstanceFrom(CRoomClass* room, CRoomLayer* layer, CInstance* inst) {
    if (!room || !layer || !inst || !inst->on_layer) return;
    if (!TakeInstanceElement(room, layer, inst->id)) return;
    inst->on_layer = false;
    inst->layer_id = -1;
    // Checked after the element is gone, so the last instance to leave takes its dynamic layer
    // with it.
    if (layer->dynamic && layer->elements.count == 0) Layer_Destroy(room, layer->id);
}

void Layer_RemoveInstance(CRoomClass* room, CInstance* inst) {
    if (!room || !inst || !inst->on_layer) return;
    if (CRoomLayer* layer = Layer_FindById(room, inst->layer_id)) {
        Layer_RemoveInstanceFrom(room, layer, inst);
        return;
    }
    // The layer no longer exists in this room, so there is no list to leave and only the
    // instance's own marks are cleared.
    inst->on_layer = false;
    inst->layer_id = -1;
}

// Works from the id alone, so it needs no live instance; if there is one, its layer_id and
// on_layer are not touched.
void Layer_RemoveInstanceElement(CRoomClass* room, CRoomLayer* layer, int32_t instanceId) {
    if (!room || !layer) return;
    if (TakeInstanceElement(room, layer, instanceId) && layer->dynamic && layer->elements.count == 0)
        Layer_Destroy(room, layer->id);
}

void Layer_UpdateInstanceDepth(CRoomClass* room, CInstance* inst) {
    if (!room || !inst || !inst->on_layer) return;
    CRoomLayer* layer = Layer_FindById(room, inst->layer_id);
    if (!layer) return;
    const int32_t d = TruncatedDepth(inst);
    // Changes within the same whole number move nothing: from 100.2 to 100.9 the layer stays at
    // 100.
    if (d == layer->depth) return;
    CLayerElement* own = room->layer_state.instance_element_map.Find(inst->id);
    // An instance alone on a dynamic layer takes the layer along instead of leaving it and having
    // another made. Going from 50 to 75.4 moves the layer to 75, or merges it into a dynamic layer
    // already there, and the instance keeps 75.4. An instance placed anew below gets the layer's
    // whole depth instead.
    if (layer->dynamic && layer->elements.count == 1 && layer->elements.first == own) {
        Layer_SetDepth(room, layer, d, true);
        return;
    }
    Layer_RemoveInstance(room, inst);
    inst->layer_id = -1;
    Layer_PlaceInstance(room, inst);
}

// Relinks the instance's element within its layer: active ones go to the front, deactivated ones
// to the end. It does nothing if the instance, the map and the element disagree about the layer.
void Layer_ResortInstance(CRoomClass* room, CInstance* inst) {
    if (!LayerMode || !room || !inst || !inst->on_layer) return;
    CRoomLayer* layer = Layer_FindById(room, inst->layer_id);
    CLayerElement* element = room->layer_state.instance_element_map.Find(inst->id);
    if (!layer || !element || element->layer != layer) return;
    layer->elements.Unlink(element);
    if (inst->deactivated) layer->elements.PushBack(element); else layer->elements.PushFront(element);
}

// Active elements keep their order, while the deactivated ones end up reversed: A, d1, B, d2
// becomes A, B, d2, d1.
void Layer_MoveDeactivatedToEnd(CRoomLayer* layer) {
    if (!layer) return;
    // From the last element to the first; a moved element goes behind the
    // ones already walked, which the walk never meets again.
    for (CLayerElement *e = layer->elements.last, *prev; e; e = prev) {
        // Read before the element is moved, because Unlink clears its links and PushBack sets new
        // ones.
        prev = e->prev;
        if (!IsDeactivatedInstance(e)) continue;
        layer->elements.Unlink(e);
        layer->elements.PushBack(e);
    }
}

namespace {
// Instances find their place on their layer from the start of the program.
const ServiceInstaller s_roomLayersServices([] {
    // RunningRoom is read on each call, so the service follows room changes without being
    // installed again.
    g_InstanceServices.layerResortInstance = [](CInstance* inst) { Layer_ResortInstance(RunningRoom, inst); };
});
}  // namespace
