/*
 * Owns the table of object definitions and fills it from the game data. Object_Load reads each
 * record through LoadObject and LoadEvents, rejects looping parent chains, and then turns parent
 * indices into pointers with Object_LinkParents; Object_Prepare later prepares the events and
 * links again. Definitions can also be inserted, added and deleted at run time. Object_AddInstance
 * and Object_RemoveInstance keep the instance lists in step along the parent pointers, so linking
 * has to come before instances are added.
 */
#include "Object/Object_Main.h"

#include <cstdio>
#include <cstring>

#include "Code/Console.h"
#include "Code/Error.h"
#include "Core/ChunkReader.h"
#include "Core/GameData.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Platform/MemoryManager.h"
#include "Platform/Timing.h"
#include "Script/Code_Class.h"

bool ObjectDataFlag = false;

namespace {
// Dense by index: iteration is in ascending index order, as the engine's
// preparation messages and name lookups expect.
CObjectClass** g_Objects = nullptr;
// One past the highest index in use, not the number of definitions: entries below it may be null.
int g_ObjectCount = 0;
int g_ObjectCapacity = 0;

void EnsureCapacity(int n) {
    if (n <= g_ObjectCapacity) return;
    // Doubles from 16, so a request for 40 on an empty table goes 16, 32, 64.
    int cap = g_ObjectCapacity ? g_ObjectCapacity : 16;
    while (cap < n) cap *= 2;
    g_Objects = (CObjectClass**)MemRealloc(g_Objects, sizeof(CObjectClass*) * cap);
    // The new tail must be null, because lookups and FreeAll take a null entry to mean no
    // definition.
    memset(g_Objects + g_ObjectCapacity, 0, sizeof(CObjectClass*) * (cap - g_ObjectCapacity));
    g_ObjectCapacity = cap;
}

// The largest subtype a handler list may hold: key codes, mouse, other and
// draw subtypes stay below 256; collision subtypes are object indices.
int MaxSubtype(int type, int objectCount) { return type == EVENT_COLLISION ? objectCount : 256; }

// Walks three levels of counted offset lists: event types, the events of a type, and the actions
// of an event. A failure returns at once and leaves obj partly filled; Object_Load then frees the
// whole table.
bool LoadEvents(ChunkReader& r, CObjectClass* obj, size_t tableOffset, int objectCount) {
    int types = r.List(tableOffset, "event table");
    if (types < 0) return false;
    if (types > EVENT_TYPE_COUNT) return r.Fail("object %d lists %d event types (at most %d)", obj->index, types, EVENT_TYPE_COUNT);
    for (int t = 0; t < types; t++) {
        // The 4 skips the count word in front of the offsets.
        uint32_t listOffset = r.U32(tableOffset + 4 + 4 * t);
        int events = r.List(listOffset, "event list");
        if (events < 0) return false;
        for (int e = 0; e < events; e++) {
            uint32_t eventOffset = r.U32(listOffset + 4 + 4 * e);
            if (!r.Require(eventOffset, 8, "event record")) return false;
            uint32_t subtype = r.U32(eventOffset);
            // Compared as 64-bit, so a subtype of 0xFFFFFFFF is 4294967295 and is refused; as an
            // int it would be -1 and pass.
            if ((int64_t)subtype >= MaxSubtype(t, objectCount))
                return r.Fail("object %d has an event %d:%u outside the subtypes of its type", obj->index, t, subtype);
            int actions = r.List(eventOffset + 4, "action list");
            if (actions < 0) return false;
            CEvent* ev = obj->AddEvent(t, (int)subtype);
            // The event record stays in the row without code when it has no actions.
            if (actions == 0) continue;
            uint32_t actionOffset = r.U32(eventOffset + 8);
            if (!r.Require(actionOffset, 36, "action record")) return false;
            // The code id is the last word of the 36-byte action record.
            int32_t codeId = r.S32(actionOffset + 32);
            if (!Code_IsValidId(codeId))
                return r.Fail("object %d event %d:%u names code %d, which does not exist", obj->index, t, subtype, codeId);
            // AddEvent returns the existing event when a type and subtype occur twice, so the
            // earlier code is freed and the later record wins.
            delete ev->code;
            ev->code = nullptr;
            ev->LoadCode(codeId);
        }
    }
    return true;
}

bool LoadObject(ChunkReader& r, CObjectClass* obj, size_t at, int version, int objectCount) {
    // The 32 bytes are eight words; versions above 5 add nine physics words, which makes 68.
    const size_t fixed = version > 5 ? 68 : 32;
    if (!r.Require(at, fixed, "object record")) return false;
    std::string name;
    if (!r.Text(r.U32(at), &name, "object name")) return false;
    obj->SetName(name.c_str());
    int32_t sprite = r.S32(at + 4);
    // Bit 31 counts as a flag only while bits 28 to 30 are clear. 0x80000005 becomes sprite 5 and
    // raises ObjectDataFlag, while -1 has those bits set and stays -1.
    if ((sprite & 0x70000000) == 0 && (sprite & 0x80000000u)) {
        sprite &= 0x7FFFFFFF;
        ObjectDataFlag = true;
    }
    obj->sprite_index = sprite;
    // The three flags read from the record are replaced; the others, such as collisions enabled,
    // keep the value the constructor gave them.
    uint32_t flags = obj->flags & ~(OBJECT_FLAG_SOLID | OBJECT_FLAG_VISIBLE | OBJECT_FLAG_PERSISTENT);
    if (r.U32(at + 8)) flags |= OBJECT_FLAG_VISIBLE;
    if (r.U32(at + 12)) flags |= OBJECT_FLAG_SOLID;
    if (r.U32(at + 20)) flags |= OBJECT_FLAG_PERSISTENT;
    obj->flags = flags;
    obj->depth = r.S32(at + 16);
    obj->parent_index = r.S32(at + 24);
    obj->mask_index = r.S32(at + 28);
    size_t events = at + 32;
    if (version > 5) {
        obj->physics_enabled = r.U32(at + 32) != 0;
        obj->physics_sensor = r.U32(at + 36) != 0;
        obj->physics_shape = r.S32(at + 40);
        obj->physics_density = r.F32(at + 44);
        obj->physics_restitution = r.F32(at + 48);
        obj->physics_group = r.S32(at + 52);
        obj->physics_linear_damping = r.F32(at + 56);
        obj->physics_angular_damping = r.F32(at + 60);
        int32_t points = r.S32(at + 64);
        size_t pointsAt = at + 68;
        // From version 9 three more words sit between the point count and the points, moving the
        // points from byte 68 to byte 80.
        if (version >= 9) {
            if (!r.Require(at + 68, 12, "object physics block")) return false;
            obj->physics_friction = r.F32(at + 68);
            obj->physics_awake = r.U32(at + 72) != 0;
            obj->physics_kinematic = r.U32(at + 76) != 0;
            pointsAt = at + 80;
        }
        // Checked before the allocation, so a negative or oversized count cannot reach MemAlloc.
        if (points < 0 || !r.InChunk(pointsAt, (size_t)points * 8))
            return r.Fail("object %d has a physics point count of %d that does not fit", obj->index, points);
        if (points > 0) {
            obj->physics_points = (PhysicsPoint*)MemAlloc(sizeof(PhysicsPoint) * points);
            for (int i = 0; i < points; i++) {
                obj->physics_points[i].x = r.F32(pointsAt + 8 * i);
                obj->physics_points[i].y = r.F32(pointsAt + 8 * i + 4);
            }
        }
        obj->physics_point_count = points;
        // The event table follows the last point: with version 9 and 3 points it starts at byte 80
        // + 24 = 104.
        events = pointsAt + (size_t)points * 8;
    }
    return LoadEvents(r, obj, events, objectCount);
}

// A parent chain that comes back to itself would hang every walk.
bool FindParentCycle(int* where) {
    for (int i = 0; i < g_ObjectCount; i++) {
        const CObjectClass* o = g_Objects[i];
        for (int steps = 0; o && o->parent_index >= 0; steps++) {
            // A chain without repeats cannot have more steps than there are table entries, so
            // going past that number proves a loop.
            if (steps > g_ObjectCount) {
                *where = i;
                return true;
            }
            o = Object_Get(o->parent_index);
        }
    }
    return false;
}
}  // namespace

void Object_InitTable() {
    Object_FreeAll();
}

bool Object_Load(const uint8_t* data, size_t size, size_t chunkStart, size_t chunkLength, int version,
                 std::string* error) {
    Object_FreeAll();
    ChunkReader r(data, size, chunkStart, chunkLength, "OBJT", error);
    int count = r.ok() ? r.List(chunkStart, "object list") : -1;
    if (count < 0) return false;
    EnsureCapacity(count);
    // Set before the records are read, and each object is stored before it is loaded, so
    // Object_FreeAll also frees a half-read table.
    g_ObjectCount = count;
    for (int i = 0; i < count; i++) {
        uint32_t offset = r.U32(chunkStart + 4 + 4 * i);
        // An offset of 0 leaves a gap: the index stays valid but Object_Get returns null for it.
        if (offset == 0) continue;
        auto* obj = new CObjectClass(i);
        g_Objects[i] = obj;
        if (!LoadObject(r, obj, offset, version, count)) {
            Object_FreeAll();
            return false;
        }
    }
    int where;
    // Must pass before the parents are linked, since walks along the parent pointers have no step
    // limit.
    if (FindParentCycle(&where)) {
        r.Fail("object %d has a parent chain that loops", where);
        Object_FreeAll();
        return false;
    }
    Object_LinkParents();
    return true;
}

// Runs as a separate pass because a parent may have a higher index than its child. A parent index
// that names a gap or lies outside the table gives a null parent.
void Object_LinkParents() {
    for (int i = 0; i < g_ObjectCount; i++)
        if (CObjectClass* o = g_Objects[i]) {
            o->parent = nullptr;
            if (o->parent_index >= 0 && o->parent_index <= 99999) o->parent = Object_Get(o->parent_index);
        }
}

bool Object_Prepare() {
    g_DebugConsole.Output("Preparing %d objects:\n", g_ObjectCount);
    for (int i = 0; i < g_ObjectCount; i++) {
        CObjectClass* o = g_Objects[i];
        if (!o) continue;
        g_DebugConsole.Output("\tObjects %d: %s\n", i, o->name ? o->name : "");
        // PrepareEvents sets the event type and number; together the three name the event being
        // prepared.
        CurrentEventObject = i;
        if (!o->PrepareEvents()) return false;
    }
    Object_LinkParents();
    return true;
}

int Object_Count() { return g_ObjectCount; }
bool Object_Exists(int index) { return Object_Get(index) != nullptr; }
CObjectClass* Object_Get(int index) {
    return index >= 0 && index < g_ObjectCount ? g_Objects[index] : nullptr;
}
const char* Object_GetName(int index) {
    CObjectClass* o = Object_Get(index);
    return o && o->name ? o->name : "<undefined>";
}

// Compares names in index order, so the lowest index wins when a name occurs twice. name must not
// be null.
int Object_FindByName(const char* name) {
    for (int i = 0; i < g_ObjectCount; i++)
        if (g_Objects[i] && g_Objects[i]->name && strcmp(g_Objects[i]->name, name) == 0) return i;
    return -1;
}

// The table takes ownership of obj, whose index must not be negative; Object_FreeAll will delete
// it.
void Object_Insert(CObjectClass* obj) {
    if (obj->index >= g_ObjectCount) {
        EnsureCapacity(obj->index + 1);
        g_ObjectCount = obj->index + 1;
    }
    // A different definition at this index is deleted first; inserting the same pointer again must
    // not free it.
    if (g_Objects[obj->index] != obj) Object_Delete(obj->index);
    g_Objects[obj->index] = obj;
}

int Object_Add() {
    // New objects go at the end, so gaps left by deletion are not filled.
    int index = g_ObjectCount;
    auto* obj = new CObjectClass(index);
    char name[64];
    snprintf(name, sizeof name, "__newobject%d", index);
    obj->SetName(name);
    Object_Insert(obj);
    return index;
}

void Object_Delete(int index) {
    CObjectClass* o = Object_Get(index);
    if (!o) return;
    // Instances and children must not keep pointing at the freed definition.
    for (ObjectInstanceNode* n = o->own_instances.head; n; n = n->next) {
        for (CObjectClass* p = o->parent; p; p = p->parent) p->all_instances.Remove(n->instance);
        if (n->instance->object == o) n->instance->object = nullptr;
    }
    for (int i = 0; i < g_ObjectCount; i++)
        if (g_Objects[i] && g_Objects[i]->parent == o) g_Objects[i]->parent = nullptr;
    g_Objects[index] = nullptr;
    delete o;
}

// Frees the list nodes and box copies; the instances themselves are not touched.
void Object_ClearInstanceLists() {
    for (int i = 0; i < g_ObjectCount; i++)
        if (CObjectClass* o = g_Objects[i]) {
            o->own_instances.FreeAll();
            o->all_instances.FreeAll();
        }
}

void Object_FreeAll() {
    for (int i = 0; i < g_ObjectCount; i++) delete g_Objects[i];
    MemFree(g_Objects);
    g_Objects = nullptr;
    g_ObjectCount = g_ObjectCapacity = 0;
}

// An instance is in one own list and in the all list of its object and of each ancestor: for an
// object with one parent that makes three nodes.
void Object_AddInstance(CObjectClass* obj, CInstance* inst) {
    obj->own_instances.Append(inst);
    for (CObjectClass* o = obj; o; o = o->parent) o->all_instances.Append(inst);
}

// Walks the chain as it is now, which matches the one used when adding because SetParent moves the
// instances along.
void Object_RemoveInstance(CObjectClass* obj, CInstance* inst) {
    obj->own_instances.Remove(inst);
    for (CObjectClass* o = obj; o; o = o->parent) o->all_instances.Remove(inst);
}

bool Object_LoadChunk(const GameDataChunk& chunk) {
    std::string error;
    if (Object_Load(chunk.block.base, chunk.block.size, chunk.offset, chunk.size, GameData_Header().formatVersion,
                    &error))
        return true;
    return ChunkReader::Report(chunk, error);
}
