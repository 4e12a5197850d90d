/*
 * Builds, copies and tears down rooms: their template records, live and deactivated instances,
 * layers, physics world and running tiles. CopyFrom resets the target and then either creates
 * instances and tiles from the source's template or copies its running tiles; instances already in
 * the source are copied in both cases. Tile records from the game data stay unread until
 * TemplateTiles is called, so code here goes through that method before using template_tiles. An
 * instance is registered in several places at once (instance list, id map, layer, pending lists),
 * and adding or removing one must keep them in step.
 */
#include "Room/InstanceTree.h"
#include "Room/Room_Class.h"

#include <cstring>
#include <utility>

#include "Code/BuiltinTable.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Husk.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_LayerLifecycle.h"
#include "Room/Room_Main.h"
#include "Script/Code_Class.h"

template <class T>
void RecordList<T>::Reserve(int32_t n) {
    if (n <= capacity) return;
    // Records past the count are never read: a new block need not be cleared.
    const size_t bytes = sizeof(T) * static_cast<size_t>(n);
    records = (T*)(records != nullptr ? MemRealloc(records, bytes) : MemAllocNoZero(bytes));
    capacity = n;
}

template <class T>
void RecordList<T>::Append(const T& record) {
    // Doubling keeps appends cheap: the capacity goes 0, 4, 8, 16.
    if (count == capacity) Reserve(capacity < 4 ? 4 : capacity * 2);
    records[count++] = record;
}

template <class T>
void RecordList<T>::CopyFrom(const RecordList& other) {
    // Whatever this list held is released first, so copying an empty list leaves this one empty.
    Free();
    if (other.count <= 0) return;
    records = (T*)MemAlloc(sizeof(T) * other.count);
    memcpy(records, other.records, sizeof(T) * other.count);
    count = capacity = other.count;
}

template <class T>
void RecordList<T>::Free() {
    MemFree(records);
    records = nullptr;
    count = capacity = 0;
}

// The member templates are defined in this source file, so each record type used elsewhere needs
// its instantiation here or the program will not link.
template struct RecordList<RoomInstanceRecord>;
template struct RecordList<RoomTileRecord>;

RoomPhysicsServices g_RoomPhysics;
RoomAssetServices g_RoomAssets;

CRoomClass::CRoomClass() { SetDefaults(); }

// After the instances: their bodies leave the world first.
void CRoomClass::DestroyPhysicsWorld() {
    if (physics_world && g_RoomPhysics.destroy) g_RoomPhysics.destroy(physics_world);
    physics_world = nullptr;
}

void CRoomClass::SetPendingTiles(const uint8_t* base, size_t list, int32_t count) {
    // Without this the assignments below would overwrite a batch that was never read. The base
    // pointer is kept, not the bytes, so the data must stay readable until TemplateTiles has run.
    TemplateTiles();  // records pending from before come first
    pending_tile_base = base;
    pending_tile_list = list;
    pending_tile_count = count;
}

// Turns the pending records into template_tiles on first use. It is const because readers of a
// source room call it too, and it changes the lists all the same, so a reference to the records
// may be outdated after a later call that appends.
const RecordList<RoomTileRecord>& CRoomClass::TemplateTiles() const {
    if (pending_tile_count > 0) {
        // A record is stored as the engine holds it: 48 little-endian bytes.
        static_assert(sizeof(RoomTileRecord) == 48);
        template_tiles.Reserve(template_tiles.count + pending_tile_count);
        for (int32_t i = 0; i < pending_tile_count; ++i) {
            uint32_t at = 0;
            // The list holds 4-byte offsets counted from the base: record 2 has its offset at list
            // + 8. memcpy is used because neither the offset nor the record has to be aligned.
            memcpy(&at, pending_tile_base + pending_tile_list + 4 * static_cast<size_t>(i), 4);
            RoomTileRecord record;
            memcpy(&record, pending_tile_base + at, sizeof record);
            template_tiles.Append(record);
        }
    }
    // Clearing the count marks the batch as read, so the next call adds nothing twice.
    pending_tile_count = 0;
    return template_tiles;
}

CRoomClass::~CRoomClass() {
    // The instance operations below act on the room being destroyed.
    CRoomClass* running = RunningRoom;
    RunningRoom = this;
    template_instances.Free();
    template_tiles.Free();
    pending_tile_count = 0;
    MemFree(caption);
    MemFree(code_name);
    // SetDefaults frees both texts again, so they must be null by now.
    caption = code_name = nullptr;
    SetDefaults();
    DestroyPhysicsWorld();
    MemFree(name);
    // Puts the previous running room back, or null if it was this one, so that RunningRoom does
    // not point at a destroyed room.
    RunningRoom = running == this ? nullptr : running;
}

void CRoomClass::DeleteAllInstances(InstanceList& list) {
    for (CInstance* inst = list.head, *next; inst; inst = next) {
        // Read before the instance is freed, since its next pointer goes with it.
        next = inst->next;
        // The id map and the three pending lists hold the instance as well, so each lets go before
        // the memory does.
        InstanceIdMap_RemoveInstance(inst);
        InstanceList_Unlink(&list, inst);
        ChangedObjectList.RemoveAll(inst);
        DepthChangedList.RemoveAll(inst);
        ActivationList.RemoveAll(inst);
        Instance_Free(inst);
    }
}

// Frees what the room holds and restores the starting values. The constructor calls it too, so the
// pointers and lists it frees must already be null or empty in a new object. The name, the
// template records and the physics world are not touched; callers deal with those themselves.
void CRoomClass::SetDefaults() {
    MemFree(caption);
    caption = nullptr;
    speed = 30;
    width = 640;
    height = 480;
    persistent = false;
    colour = 0xC0C0C0;
    show_colour = true;
    for (RoomBackground& b : backgrounds) b = RoomBackground{};
    views_enabled = clear_window = clear_display = false;
    for (RoomView& v : views) v = RoomView{};
    MemFree(code_name);
    code_name = nullptr;
    physics = false;
    DeleteAllInstances(instances);
    DeleteAllInstances(deactivated_instances);
    MemFree(created_ids);
    created_ids = nullptr;
    created_count = 0;
    FreeTiles();
    // No tile is cached; FindTile ignores a negative index.
    tile_cache = -1;
    Layer_FreeRoomLayers(this);
    Layer_ResetRoomMaps(this);
}

void CRoomClass::FreeTiles() {
    MemFree(tiles);
    tiles = nullptr;
    tile_count = tile_capacity = 0;
}

void CRoomClass::SetName(const char* text) {
    MemFree(name);
    name = String_Duplicate(text);
}

void CRoomClass::SetCaption(const char* text) {
    MemFree(caption);
    caption = String_Duplicate(text);
}

// Makes this room a copy of s; a null s leaves it reset. With createInstances and a template in s,
// the template's records become new instances and running tiles. The name is not copied.
void CRoomClass::CopyFrom(const CRoomClass* s, bool createInstances) {
    SetDefaults();
    DestroyPhysicsWorld();
    if (!s) return;
    caption = String_Duplicate(s->caption);
    code_name = String_Duplicate(s->code_name);
    width = s->width;
    height = s->height;
    speed = s->speed;
    persistent = s->persistent;
    colour = s->colour;
    show_colour = s->show_colour;
    creation_code = s->creation_code;
    physics = s->physics;
    gravity_x = s->gravity_x;
    gravity_y = s->gravity_y;
    pixels_to_metres = s->pixels_to_metres;
    if (s->physics_world && g_RoomPhysics.copy) physics_world = g_RoomPhysics.copy(s->physics_world);
    for (int i = 0; i < 8; i++) backgrounds[i] = s->backgrounds[i];
    views_enabled = s->views_enabled;
    clear_window = s->clear_window;
    clear_display = s->clear_display;
    for (int i = 0; i < 8; i++) {
        // The view takes over the source's settings except camera and surface_id, which keep the
        // values this room has after the reset.
        int camera = views[i].camera, surface = views[i].surface_id;
        views[i] = s->views[i];
        views[i].camera = camera;
        views[i].surface_id = surface;
    }
    // The records are the engine's own: a copy takes its own lists.
    has_template = s->has_template;
    template_instances.CopyFrom(s->template_instances);
    // This room's own unread batch is dropped, or its records would later be added to the copied
    // ones.
    pending_tile_count = 0;
    template_tiles.CopyFrom(s->TemplateTiles());
    if (owns_template) tile_count = 0;
    Layer_CopyRoomLayers(this, s);

    if (createInstances && s->has_template) {
        if (s->template_instances.count > 0) {
            // Sized for the whole template; created_count may end up lower, because records
            // without an object are skipped.
            created_ids = (int32_t*)MemAlloc(sizeof(int32_t) * s->template_instances.count);
            created_count = 0;
            for (int i = 0; i < s->template_instances.count; i++) {
                const RoomInstanceRecord& r = s->template_instances.records[i];
                if (r.object_index < 0) continue;
                auto* inst = new CInstance((float)r.x, (float)r.y, r.id, r.object_index, true);
                inst->creation_code = CodeList_Get(r.creation_code);
                inst->pre_creation_code = CodeList_Get(r.pre_creation_code);
                inst->image_xscale = r.xscale;
                inst->image_yscale = r.yscale;
                inst->image_blend = r.colour & 0xFFFFFF;
                // The top byte of the colour is the alpha: 0x80FFFFFF gives 128 / 255, about 0.5,
                // with a white blend. Dividing by 255 makes 0xFF exactly 1.
                inst->image_alpha = (float)((r.colour >> 24) / 255.0);
                inst->image_angle = r.angle;
                inst->bbox_dirty = true;
                inst->TouchBoxLists();
                CurrentEventObject = inst->object_index;
                inst->CreatePhysicsBody(this);
                // Onto the layer whose instance element carries its id.
                Layer_AddInstance(this, Layer_FindById(this, Layer_InstanceLayerId(this, inst->id)), inst);
                InstanceList_Insert(&instances, inst);
                InstanceIdMap_Insert(inst);
                InstanceTree_Insert(inst);
                created_ids[created_count++] = inst->id;
            }
        }
        const RecordList<RoomTileRecord>& sourceTiles = s->TemplateTiles();
        if (sourceTiles.count > 0) {
            tiles = (RoomTile*)MemAlloc(sizeof(RoomTile) * sourceTiles.count);
            // The template count sets both values, so the first tile added at run time makes the
            // array grow.
            tile_count = tile_capacity = sourceTiles.count;
            for (int i = 0; i < tile_count; i++) {
                const RoomTileRecord& r = sourceTiles.records[i];
                tiles[i] = RoomTile{(float)r.x, (float)r.y, r.background, r.left, r.top, r.width, r.height,
                                    (float)r.depth, r.id, r.xscale, r.yscale, r.colour & 0xFFFFFF,
                                    (float)((r.colour >> 24) / 255.0), true};
            }
        }
    } else if (!owns_template && s->tile_count > 0) {
        // Without creation from the template, the running tiles are taken over as they are, with
        // their ids and any changes made to them.
        tiles = (RoomTile*)MemAlloc(sizeof(RoomTile) * s->tile_count);
        memcpy(tiles, s->tiles, sizeof(RoomTile) * s->tile_count);
        tile_count = tile_capacity = s->tile_count;
    }

    // Instances that already exist in the source are copied under their own ids, so no new ids are
    // used up here.
    for (CInstance* from = s->instances.head; from; from = from->next) {
        auto* inst = new CInstance(from->x, from->y, from->id, from->object_index, false);
        inst->CopyFrom(from, true);
        InstanceList_Insert(&instances, inst);
        InstanceIdMap_Insert(inst);
    }
    for (CInstance* from = s->deactivated_instances.head; from; from = from->next) {
        auto* inst = new CInstance(from->x, from->y, from->id, from->object_index, false);
        inst->CopyFrom(from, false);
        InstanceList_Append(&deactivated_instances, inst);
        InstanceIdMap_Insert(inst);
    }
}

// A new instance in this room: with a layer, on it; else, in the layer
// mode, on a layer at its depth.
CInstance* CRoomClass::NewInstance(float x, float y, int objectIndex, const float* depth, CRoomLayer* layer) {
    // NextInstanceId holds the last id given out. AddInstance draws from the same counter, so
    // template records and live instances do not share new ids.
    int id = ++NextInstanceId;
    auto* inst = new CInstance(x, y, id, objectIndex, true);
    inst->CreatePhysicsBody(this);
    if (depth) inst->depth = *depth;
    // Comes after the explicit depth, so a layer's depth would win if both were given.
    if (layer) inst->depth = static_cast<float>(layer->depth);
    InstanceList_Insert(&instances, inst);
    InstanceIdMap_Insert(inst);
    if (layer) Layer_AddInstance(this, layer, inst);
    else Layer_PlaceInstance(this, inst);
    // Done once the instance is in the list, the map and its layer; this computes its box and
    // queues it for the collision pass if the tree is switched on.
    InstanceTree_Insert(inst);
    return inst;
}

CInstance* CRoomClass::CreateInstance(float x, float y, int objectIndex) {
    return NewInstance(x, y, objectIndex, nullptr, nullptr);
}

CInstance* CRoomClass::CreateInstanceAtDepth(float x, float y, float depth, int objectIndex) {
    return NewInstance(x, y, objectIndex, &depth, nullptr);
}

CInstance* CRoomClass::AddInstanceOnLayer(float x, float y, CRoomLayer* layer, int objectIndex) {
    // A null layer creates nothing and uses up no id.
    return layer ? NewInstance(x, y, objectIndex, nullptr, layer) : nullptr;
}

void CRoomClass::RemoveInstance(CInstance* inst) {
    Layer_RemoveInstance(this, inst);
    InstanceIdMap_RemoveInstance(inst);
    // No pending list may keep a pointer to freed memory.
    ChangedObjectList.RemoveAll(inst);
    DepthChangedList.RemoveAll(inst);
    ActivationList.RemoveAll(inst);
    // The flag tells which of the two lists holds the instance; unlinking it from the wrong one
    // would upset that list.
    if (inst->deactivated) {
        InstanceList_Unlink(&deactivated_instances, inst);
        Instance_Free(inst);
    } else {
        InstanceList_Remove(&instances, inst);
    }
}

void CRoomClass::CleanUpPersistent() {
    for (CInstance* inst = instances.head, *next; inst; inst = next) {
        next = inst->next;
        // Goes through the active list alone, so a deactivated persistent instance gets no event
        // here.
        if (inst->persistent) Event_Perform(inst, inst, EVENT_CLEANUP, 0);
    }
}

int CRoomClass::AddInstance(float x, float y, int objectIndex) {
    int id = ++NextInstanceId;
    // Adds to the template only: the instance itself comes into being when a room is made from
    // this one by CopyFrom with createInstances.
    template_instances.Append(
        RoomInstanceRecord{Real_TruncateInt32(x), Real_TruncateInt32(y), objectIndex, id, -1, 1, 1, 0xFFFFFFFF, 0, -1});
    has_template = true;
    return id;
}

void CRoomClass::ClearInstances() { template_instances.Free(); }

int CRoomClass::AddTile(int background, int left, int top, int w, int h, float x, float y, int depth, float xscale,
                        float yscale, uint32_t tileColour) {
    int id = ++NextTileId;
    TemplateTiles();  // the data's records first
    template_tiles.Append(
        RoomTileRecord{Real_TruncateInt32(x), Real_TruncateInt32(y), background, left, top, w, h, depth, id, xscale, yscale,
                       tileColour});
    has_template = true;
    return id;
}

void CRoomClass::ClearTiles() {
    // The unread batch must go too, or the next TemplateTiles call would bring the data's tiles
    // back.
    pending_tile_count = 0;
    template_tiles.Free();
}

// ---- Running tiles ---------------------------------------------------------

int CRoomClass::AddRuntimeTile(const RoomTile& tile) {
    if (tile_count >= tile_capacity) {
        // Grows in steps of ten, and the array may move, so a RoomTile pointer held across this
        // call can be left dangling.
        tile_capacity += 10;
        tiles = (RoomTile*)MemRealloc(tiles, sizeof(RoomTile) * tile_capacity);
    }
    tiles[tile_count] = tile;
    // Replaces whatever id the caller's tile carried.
    tiles[tile_count].id = ++NextTileId;
    tile_cache = tile_count;
    return tile_count++;
}

// Ids are unique and mostly in ascending order without gaps (a room's
// tiles come in in id order; only a depth sort or a deletion moves them), so
// an id's distance from the first is most often its place, a binary search
// finds most others at once and a scan the rest: scripts that set every tile
// of a layer each step stay linear in the layer.
int CRoomClass::FindTile(int id) {
    // The cached index is only a hint: range and id are checked first, so a sort that moves tiles
    // cannot make it return the wrong one.
    if (tile_cache >= 0 && tile_cache < tile_count && tiles[tile_cache].id == id) return tile_cache;
    if (tile_count > 0) {
        const int64_t place = int64_t{id} - tiles[0].id;
        // With a first id of 100, id 103 is tried at index 3. The subtraction is done in 64 bits
        // so that distant ids cannot overflow.
        if (place >= 0 && place < tile_count && tiles[place].id == id) return tile_cache = static_cast<int32_t>(place);
    }
    // The search may miss when the ids are out of order; a miss here proves nothing, which is why
    // the full scan follows.
    for (int lo = 0, hi = tile_count - 1; lo <= hi;) {
        const int mid = lo + (hi - lo) / 2;
        if (tiles[mid].id == id) return tile_cache = mid;
        if (tiles[mid].id < id) lo = mid + 1;
        else hi = mid - 1;
    }
    for (int i = 0; i < tile_count; i++)
        if (tiles[i].id == id) return tile_cache = i;
    return -1;
}

void CRoomClass::DeleteTile(int index) {
    if (index < 0 || index >= tile_count) return;
    // Closes the gap and keeps the order: deleting index 1 of 5 moves three tiles down. Indexes
    // past the deleted one shift, so callers must not keep them.
    memmove(&tiles[index], &tiles[index + 1], sizeof(RoomTile) * (tile_count - index - 1));
    if (--tile_count == 0) FreeTiles();
    // The cached index may now name another tile or lie past the end.
    tile_cache = -1;
}

static bool TileHolds(const RoomTile& t, float px, float py) {
    float x1 = t.x, x2 = t.x + t.width * t.xscale;
    float y1 = t.y, y2 = t.y + t.height * t.yscale;
    // A negative scale puts the far edge first. A tile 16 wide at x 32 covers 32 up to but not
    // including 48; with scale -1 it covers 16 up to 32. Leaving out the far edge means that tiles
    // side by side do not both claim a point.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    return px >= x1 && px < x2 && py >= y1 && py < y2;
}

// Among the tiles of this depth that cover the point, picks the one whose centre is nearest; at
// equal distance the lower index stays. Returns -1 when none covers it.
int CRoomClass::FindTileAt(float depth, float px, float py) const {
    int best = -1;
    double bestDist = 0;
    for (int i = 0; i < tile_count; i++) {
        const RoomTile& t = tiles[i];
        if (t.depth != depth || !TileHolds(t, px, py)) continue;
        double cx = t.x + t.width * t.xscale / 2.0 - px, cy = t.y + t.height * t.yscale / 2.0 - py;
        // Squared distances order the same way as distances, so no root is needed.
        double d = cx * cx + cy * cy;
        if (best < 0 || d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    return best;
}

void CRoomClass::DeleteTileLayerAt(float depth, float px, float py) {
    // Runs from the end because DeleteTile moves later tiles down: those were already tested, so
    // none is skipped.
    for (int i = tile_count - 1; i >= 0; i--)
        if (tiles && tiles[i].depth == depth && TileHolds(tiles[i], px, py)) DeleteTile(i);
}

void CRoomClass::DeleteTileLayer(float depth) {
    for (int i = tile_count - 1; i >= 0; i--)
        if (tiles && tiles[i].depth == depth) DeleteTile(i);
}

// Every running tile of one depth (compared exactly, as the tile built-ins do).
template <class F>
static void ForEachTileAtDepth(RoomTile* tiles, int count, float depth, F f) {
    for (int i = 0; i < count; i++)
        if (tiles[i].depth == depth) f(tiles[i]);
}

void CRoomClass::HideTileLayer(float depth) {
    ForEachTileAtDepth(tiles, tile_count, depth, [](RoomTile& t) { t.visible = false; });
}

void CRoomClass::ShowTileLayer(float depth) {
    ForEachTileAtDepth(tiles, tile_count, depth, [](RoomTile& t) { t.visible = true; });
}

void CRoomClass::ShiftTileLayer(float depth, float dx, float dy) {
    ForEachTileAtDepth(tiles, tile_count, depth, [=](RoomTile& t) {
        t.x += dx;
        t.y += dy;
    });
}

void CRoomClass::SetTileLayerDepth(float depth, float newDepth) {
    // Only the depth value changes. The array order stays until SortTilesByDepth runs, and tiles
    // already at newDepth can no longer be told apart from the moved ones by depth.
    ForEachTileAtDepth(tiles, tile_count, depth, [=](RoomTile& t) { t.depth = newDepth; });
}

// Orders the tiles from the greatest depth to the least: 10, 30, 20 becomes 30, 20, 10.
void CRoomClass::SortTilesByDepth() {
    bool sorted = true;
    // One pass finds the common case of tiles already in order and avoids the insertion sort,
    // whose cost can grow with the square of the count.
    for (int i = 1; i < tile_count && sorted; i++) sorted = tiles[i].depth <= tiles[i - 1].depth;
    if (sorted) return;
    for (int i = 1; i < tile_count; i++) {
        RoomTile t = tiles[i];
        int j = i - 1;
        // The strict comparison stops at equal depths, so tiles of one depth keep their order
        // among themselves.
        while (j >= 0 && tiles[j].depth < t.depth) {
            tiles[j + 1] = tiles[j];
            j--;
        }
        tiles[j + 1] = t;
    }
}
