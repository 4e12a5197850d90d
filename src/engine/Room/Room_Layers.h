#pragma once
// Layers: named, depth-sorted containers of elements (backgrounds,
// instances, sprites, tilemaps, particle systems and single tiles). A room
// keeps its layers in a list sorted by depth, smallest first, and three
// integer-keyed maps (layer id, element id, instance id). Records come from
// per-kind pools so that layers and elements made and dropped every step
// cost no allocation once the pools are warm.
//
// In the layer mode every instance sits on a layer: one without an explicit
// layer goes to a dynamic layer at its (truncated) depth, made on demand and
// dropped when it empties. Outside it, instances join layers only when a
// script names one.

#include <cstdint>
#include <cstdlib>

#include "Core/TimingSource.h"

class CRoomClass;
class CInstance;
struct CRoomLayer;

// The numbers scripts see through layer_get_element_type; 3 stays free.
enum class LayerElementType : int32_t {
    Background = 1,
    Instance = 2,
    Reserved = 3,
    Sprite = 4,
    Tilemap = 5,
    ParticleSystem = 6,
    Tile = 7,
};

// A doubly linked list of records with embedded next/prev links.
template <class T>
struct LayerList {
    T* first = nullptr;
    T* last = nullptr;
    int32_t count = 0;

    void PushFront(T* item) {
        item->prev = nullptr;
        item->next = first;
        if (first) first->prev = item; else last = item;
        first = item;
        ++count;
    }
    void PushBack(T* item) {
        item->next = nullptr;
        item->prev = last;
        if (last) last->next = item; else first = item;
        last = item;
        ++count;
    }
    // Links `item` just before `at` (at the end when `at` is null).
    void InsertBefore(T* at, T* item) {
        if (!at) return PushBack(item);
        item->next = at;
        item->prev = at->prev;
        if (at->prev) at->prev->next = item; else first = item;
        at->prev = item;
        ++count;
    }
    // Links `item` just after `at` (at the front when `at` is null).
    void InsertAfter(T* at, T* item) {
        if (!at) return PushFront(item);
        InsertBefore(at->next, item);
    }
    void Unlink(T* item) {
        if (item->prev) item->prev->next = item->next; else first = item->next;
        if (item->next) item->next->prev = item->prev; else last = item->prev;
        item->next = item->prev = nullptr;
        --count;
    }
    // Moves every item of `other`, in order, to the end of this list.
    void Splice(LayerList& other) {
        if (other.first) {
            if (last) last->next = other.first; else first = other.first;
            other.first->prev = last;
            last = other.last;
            count += other.count;
        }
        other = LayerList();
    }
};

// Map from a 32-bit id to a record: open addressing with robin-hood
// displacement; the hash is id + 1 with the top bit cleared (0 marks an
// empty slot). Removal shifts the following entries back, so no slot is
// ever left flagged. Slots come from the general heap.
template <class T>
class LayerIdMap {
public:
    struct Slot {
        int32_t key;
        T* value;
        uint32_t hash;
    };

    explicit LayerIdMap(int32_t initialCapacity = 128) : capacity(initialCapacity) { Init(); }
    ~LayerIdMap() { std::free(slots); }
    LayerIdMap(const LayerIdMap&) = delete;
    LayerIdMap& operator=(const LayerIdMap&) = delete;

    // Fresh slots at the map's capacity (any old ones are freed).
    void Init() {
        std::free(slots);
        mask = capacity - 1;
        slots = static_cast<Slot*>(std::calloc(static_cast<size_t>(capacity), sizeof(Slot)));
        if (!slots) std::abort();
        count = 0;
        growThreshold = static_cast<int32_t>(capacity * static_cast<double>(0.8f));
    }
    // Back to an empty map of the initial capacity, slots freed.
    void FreeSlots() {
        std::free(slots);
        slots = nullptr;
        count = 0;
    }
    static uint32_t HashOf(int32_t key) { return (static_cast<uint32_t>(key) + 1u) & 0x7FFFFFFFu; }

    void Insert(int32_t key, T* value) {
        if (!slots) Init();
        if (count > growThreshold) Grow();
        Slot carried{key, value, HashOf(key)};
        if (carried.hash == 0) carried.hash = 0x80000000u;  // only key 0x7FFFFFFF hashes to 0
        int32_t i = static_cast<int32_t>(carried.hash & static_cast<uint32_t>(mask));
        for (int32_t d = 0; slots[i].hash != 0; ++d) {
            if (slots[i].key == key) {
                slots[i].value = value;
                return;
            }
            const int32_t r = Distance(i);
            if (r < d) {
                Slot held = slots[i];
                slots[i] = carried;
                carried = held;
                d = r;
            }
            i = (i + 1) & mask;
        }
        slots[i] = carried;
        ++count;
    }
    int32_t FindSlot(int32_t key) const {
        if (!slots) return -1;
        uint32_t hash = HashOf(key);
        if (hash == 0) hash = 0x80000000u;
        int32_t i = static_cast<int32_t>(hash & static_cast<uint32_t>(mask));
        for (int32_t d = 0; slots[i].hash != 0; ++d) {
            if (d > Distance(i)) return -1;
            if (slots[i].key == key) return i;
            i = (i + 1) & mask;
        }
        return -1;
    }
    T* Find(int32_t key) const {
        const int32_t i = FindSlot(key);
        return i >= 0 ? slots[i].value : nullptr;
    }
    void Remove(int32_t key) {
        int32_t i = FindSlot(key);
        if (i < 0) return;
        for (int32_t next = (i + 1) & mask; slots[next].hash != 0 && Distance(next) != 0; next = (i + 1) & mask) {
            slots[i] = slots[next];
            i = next;
        }
        slots[i] = Slot{0, nullptr, 0};
        --count;
    }

    int32_t capacity;
    int32_t count = 0;
    int32_t mask = 0;
    int32_t growThreshold = 0;
    Slot* slots = nullptr;

private:
    int32_t Distance(int32_t slot) const {
        return (capacity + slot - static_cast<int32_t>(slots[slot].hash & static_cast<uint32_t>(mask))) & mask;
    }
    void Grow() {
        Slot* old = slots;
        const int32_t oldCapacity = capacity;
        slots = nullptr;
        capacity *= 2;
        Init();
        for (int32_t i = 0; i < oldCapacity; ++i)
            if (old[i].hash != 0) Insert(old[i].key, old[i].value);
        std::free(old);
    }
};

// The head every element kind shares.
struct CLayerElement {
    LayerElementType type = LayerElementType::Reserved;
    int32_t id = -1;
    bool prepared = false;  // ready for the running room (an instance element: bound)
    const char* name = nullptr;  // shared, never owned
    CRoomLayer* layer = nullptr;
    CLayerElement* next = nullptr;
    CLayerElement* prev = nullptr;
};

struct LayerBackgroundData {
    bool visible;
    bool foreground;
    int32_t sprite_index;
    bool htiled, vtiled;
    float xscale, yscale;
    bool stretch;
    uint32_t blend;  // low 24 bits
    float alpha;
    float image_index;
    float image_speed;
    int32_t speed_type;  // 1: frames per step, else frames per second
};

struct CLayerBackgroundElement : CLayerElement {
    CLayerBackgroundElement() { type = LayerElementType::Background; }
    LayerBackgroundData* data = nullptr;  // owned
};

struct CLayerInstanceElement : CLayerElement {
    CLayerInstanceElement() { type = LayerElementType::Instance; }
    int32_t instance_id = -1;
    CInstance* instance = nullptr;  // null while unbound
};

// The instance an element carries: null for other kinds and while unbound.
inline CInstance* Layer_InstanceOf(const CLayerElement* element) {
    return element->type == LayerElementType::Instance ? static_cast<const CLayerInstanceElement*>(element)->instance
                                                       : nullptr;
}

struct CLayerSpriteElement : CLayerElement {
    CLayerSpriteElement() { type = LayerElementType::Sprite; }
    int32_t sprite_index = -1;
    float image_index = 0;
    float image_speed = 1;
    int32_t speed_type = 0;
    float xscale = 1, yscale = 1;
    float angle = 0;
    uint32_t blend = 0xFFFFFFFFu;
    float alpha = 1;
    float x = 0, y = 0;
};

struct CLayerTilemapElement : CLayerElement {
    CLayerTilemapElement() { type = LayerElementType::Tilemap; }
    int32_t tileset = -1;  // background index
    float x = 0, y = 0;
    int32_t width = 0, height = 0;  // in cells
    float frame = 0;
    uint32_t* cells = nullptr;  // width * height, row by row
    uint32_t mask = 0x7FFFFFFFu;
    bool cells_in_data = false;  // the cells lie in the game data: never freed
};

struct CLayerParticleElement : CLayerElement {
    CLayerParticleElement() { type = LayerElementType::ParticleSystem; }
    int32_t system = -1;
};

struct CLayerTileElement : CLayerElement {
    CLayerTileElement() { type = LayerElementType::Tile; }
    bool visible = false;
    int32_t sprite_index = -1;
    float x = 0, y = 0;
    int32_t width = 0, height = 0;
    float xscale = 1, yscale = 1;
    float reserved = 0;
    uint32_t blend = 0xFFFFFFFFu;
    float alpha = 1;
    int32_t left = 0, top = 0;
};

struct CRoomLayer {
    int32_t id = -1;
    int32_t depth = 0;  // larger is further back
    float x = 0, y = 0;
    float hspeed = 0, vspeed = 0;
    bool visible = true;
    bool dynamic = false;  // made for an instance depth or a particle system
    const char* name = nullptr;
    bool name_in_data = false;  // the name lies in the game data: never freed
    int32_t begin_script = -1, end_script = -1;
    int32_t shader = -1;
    // The layer's own frame clock, without a speed: restarted when its room
    // starts, fresh in a copy. Nothing steps by it yet.
    CTimingSource timing;
    LayerList<CLayerElement> elements;
    CRoomLayer* next = nullptr;
    CRoomLayer* prev = nullptr;
};

// The layer state of one room (a CRoomClass member).
struct RoomLayerState {
    LayerList<CRoomLayer> layers;  // by depth, smallest first
    LayerIdMap<CRoomLayer> layer_map{128};
    LayerIdMap<CLayerElement> element_map{128};
    CLayerElement* last_element = nullptr;  // the last element found by id
    LayerIdMap<CLayerElement> instance_element_map{128};
};

// ---- Process-wide state ----------------------------------------------------

extern int32_t TargetRoomIndex;  // -1: the running room
extern bool ForceDrawDepth;
extern int32_t ForcedDrawDepth;
extern int32_t NextElementId;
extern int32_t MaxDataLayerId;
extern int32_t MaxLayerId;
// Self and other of the layers' begin and end scripts: made when a room
// starts in the layer mode, deleted when a room ends.
extern CInstance* LayerScratchInstance;
// The layer system's global tile mask, ANDed into every tile word drawn.
extern uint32_t GlobalTileMask;

// ---- Pools -------------------------------------------------------------------

void Layer_InitPools();
void Layer_ShutdownPools();
// Records allocated by the pools since start-up (initial fill and growth).
int64_t Layer_PoolRecordsAllocated();
CRoomLayer* Layer_NewLayer();
void Layer_FreeLayer(CRoomLayer* layer);
CLayerElement* Layer_NewElement(LayerElementType type);
// Resets the element to its kind's fresh values and returns it to its pool.
void Layer_FreeElement(CLayerElement* element);
CLayerParticleElement* Layer_NewParticleSystemElement();
// Element names are shared, never owned: names that lie nowhere else (read
// back from a saved game, unterminated in the data) are kept here for the
// life of the process.
const char* Layer_KeepName(const char* name);

// ---- Lookup --------------------------------------------------------------------

CRoomClass* Layer_GetTargetRoom();
CRoomLayer* Layer_FindById(CRoomClass* room, int32_t id);
CRoomLayer* Layer_FindByName(CRoomClass* room, const char* name);
CRoomLayer* Layer_FindAtDepth(CRoomClass* room, int32_t depth, bool dynamicOnly);
CLayerElement* Layer_FindElement(CRoomClass* room, int32_t id, CRoomLayer** outLayer = nullptr);
CLayerElement* Layer_FindElementByName(CRoomLayer* layer, const char* name);
CLayerElement* Layer_FindElementInLayer(CRoomLayer* layer, int32_t id);
int32_t Layer_InstanceLayerId(CRoomClass* room, int32_t instanceId);

// ---- Layers --------------------------------------------------------------------

CRoomLayer* Layer_Create(CRoomClass* room, int32_t depth, const char* name);
CRoomLayer* Layer_CreateDynamic(CRoomClass* room, int32_t depth);
void Layer_InsertSorted(CRoomClass* room, CRoomLayer* layer);
void Layer_SetDepth(CRoomClass* room, CRoomLayer* layer, int32_t depth, bool merge);
void Layer_Destroy(CRoomClass* room, int32_t id);

// ---- Elements ------------------------------------------------------------------

void Layer_LinkElement(CRoomClass* room, CRoomLayer* layer, CLayerElement* element, bool atEnd);
// Both take the element over: when they refuse it (-1) it is freed.
int32_t Layer_AddElement(CRoomClass* room, CRoomLayer* layer, CLayerElement* element, bool prepare);
int32_t Layer_AddElementAtDepth(CRoomClass* room, int32_t depth, CLayerElement* element, bool prepare,
                                bool dynamic);
void Layer_PrepareElement(CRoomClass* room, CRoomLayer* layer, CLayerElement* element);
void Layer_ReleaseElementData(CLayerElement* element);
void Layer_DeleteElement(CRoomClass* room, CRoomLayer* layer, CLayerElement* element, bool destroyInstances);
void Layer_RemoveElementById(CRoomClass* room, int32_t id, bool dropEmptyDynamic, bool destroyInstances);
void Layer_MoveElement(CRoomClass* room, CLayerElement* element, CRoomLayer* target);

// ---- Instances -----------------------------------------------------------------

void Layer_AddInstance(CRoomClass* room, CRoomLayer* layer, CInstance* inst);
void Layer_PlaceInstance(CRoomClass* room, CInstance* inst);
void Layer_RemoveInstance(CRoomClass* room, CInstance* inst);
void Layer_RemoveInstanceFrom(CRoomClass* room, CRoomLayer* layer, CInstance* inst);
void Layer_RemoveInstanceElement(CRoomClass* room, CRoomLayer* layer, int32_t instanceId);
void Layer_UpdateInstanceDepth(CRoomClass* room, CInstance* inst);
void Layer_ResortInstance(CRoomClass* room, CInstance* inst);
void Layer_MoveDeactivatedToEnd(CRoomLayer* layer);

