/*
 * Reads the room records of the game data into an array of definitions and keeps, beside it, the
 * room order and a second array with the rooms of the running game. Loading starts in
 * Room_LoadChunk, goes through Room_Load to LoadRoom for the single records, and then takes the
 * order and the id counters from the game data. Both arrays delete the rooms they hold, so one
 * room must not stand in both. A slot may be empty, which the lookups report as a missing room.
 * The per-step list operations work on the room they are given, not on RunningRoom.
 */
#include "Room/Room_Main.h"

#include <cstdio>
#include <cstring>

#include "Code/BuiltinTable.h"
#include "Code/ScriptValue.h"
#include "Core/ChunkReader.h"
#include "Core/GameData.h"
#include "Core/RunFlags.h"
#include "Core/TimingSource.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Services.h"
#include "Object/Object_Main.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"
#include "Room/InstanceTree.h"
#include "Room/Room_LayerData.h"
#include "Script/Code_Class.h"

CRoomClass* RunningRoom = nullptr;
int32_t CurrentRoomIndex = -1;
int32_t NextInstanceId = 100000;
int32_t NextTileId = 10000000;

namespace {
CRoomClass** g_Rooms = nullptr;
char** g_Names = nullptr;
int g_RoomCount = 0;
int32_t* g_Order = nullptr;
int g_OrderCount = 0;
CRoomClass** g_States = nullptr;
int g_StateCount = 0;

// Resizes two parallel arrays, where slot i of each belongs to the same room. Going from 5 to 3
// deletes rooms 3 and 4 with their names before the arrays shrink; going from 3 to 5 sets the new
// slots 3 and 4 to null, so a later delete or lookup meets no stray pointer.
void SetRoomCount(int n) {
    for (int i = n; i < g_RoomCount; i++) {
        delete g_Rooms[i];
        MemFree(g_Names[i]);
    }
    g_Rooms = (CRoomClass**)MemRealloc(g_Rooms, sizeof(CRoomClass*) * (n > 0 ? n : 1));
    g_Names = (char**)MemRealloc(g_Names, sizeof(char*) * (n > 0 ? n : 1));
    for (int i = g_RoomCount; i < n; i++) {
        g_Rooms[i] = nullptr;
        g_Names[i] = nullptr;
    }
    g_RoomCount = n;
}

// In the order of the four list offsets in a record, at 40, 44, 48 and 52; LoadRoom uses one index
// for names, counts and lists.
const char* kListNames[4] = {"background list", "view list", "instance list", "tile list"};

// Fills a room from the record at offset `at`. A false return may leave the room half filled;
// Room_Load then deletes it along with the others.
bool LoadRoom(ChunkReader& r, CRoomClass* room, size_t at, int version) {
    // The last field of the fixed part is the four bytes at 84, so this one check covers the reads
    // below 88, whatever the version.
    if (!r.Require(at, 88, "room record")) return false;
    std::string text;
    if (!r.Text(r.U32(at), &text, "room name")) return false;
    room->SetName(text.c_str());
    if (!r.Text(r.U32(at + 4), &text, "room caption")) return false;
    room->SetCaption(r.U32(at + 4) ? text.c_str() : nullptr);
    room->width = r.S32(at + 8);
    room->height = r.S32(at + 12);
    room->speed = r.S32(at + 16);
    room->persistent = r.S32(at + 20) != 0;
    room->colour = r.U32(at + 24);
    room->show_colour = r.S32(at + 28) != 0;
    int32_t code = r.S32(at + 32);
    if (!Code_IsValidId(code)) return r.Fail("room %s names creation code %d, which does not exist", room->name ? room->name : "", code);
    if (Code_GameHasCode()) {
        room->code_name = String_Duplicate("");
        // -1 stands for no creation code and is not added to the code list. For another id the
        // room looks its code up under the number CodeList_Add returns, not under the id in the
        // file.
        room->creation_code = CodeList_Get(code == -1 ? -1 : CodeList_Add(code, false));
    }
    // The low bits are switches and the upper 16 bits are the record's format. 0x00020005 gives
    // views on, window clearing off and format 2; the bit of value 4 works the other way round, so
    // here the display is not cleared.
    uint32_t flags = r.U32(at + 36);
    room->views_enabled = (flags & 1) != 0;
    room->clear_window = (flags & 2) != 0;
    room->clear_display = (flags & 4) == 0;
    if (version >= 6) {
        room->physics = r.S32(at + 56) != 0;
        // Outside numbers (NaN, huge) convert as the engine truncates reals.
        room->gravity_x = Real_TruncateInt32(r.F32(at + 76));
        room->gravity_y = Real_TruncateInt32(r.F32(at + 80));
        room->pixels_to_metres = r.F32(at + 84);
        // Scale and gravity must be read by now, since the world is made from them. Without an
        // installed create function the room keeps its physics flag but gets no world here.
        if (room->physics && g_RoomPhysics.create) {
            // Layer-mode games step at the header's frame rate.
            const int32_t speed = GameData_State().layerMode ? (int32_t)GameData_Header().framesPerSecond : room->speed;
            room->physics_world = g_RoomPhysics.create(room->pixels_to_metres, speed, (float)room->gravity_x,
                                                       (float)room->gravity_y);
        }
    }

    int32_t counts[4];
    size_t lists[4];
    for (int l = 0; l < 4; l++) {
        lists[l] = r.U32(at + 40 + 4 * l);
        counts[l] = r.List(lists[l], kListNames[l]);
        if (counts[l] < 0) return false;
    }
    // Entries past the eighth are passed over without an error, and the views below are treated
    // the same way.
    for (int i = 0; i < counts[0] && i < 8; i++) {
        // A list is a count followed by one 4-byte offset per entry, so the offset of entry 2 is
        // at list + 12.
        size_t e = r.U32(lists[0] + 4 + 4 * i);
        if (!r.Require(e, 40, "room background")) return false;
        RoomBackground& b = room->backgrounds[i];
        b.visible = r.S32(e) != 0;
        b.foreground = r.S32(e + 4) != 0;
        b.index = r.S32(e + 8);
        b.x = (float)r.S32(e + 12);
        b.y = (float)r.S32(e + 16);
        b.htiled = r.S32(e + 20) != 0;
        b.vtiled = r.S32(e + 24) != 0;
        b.hspeed = (float)r.S32(e + 28);
        b.vspeed = (float)r.S32(e + 32);
        // A stretched background is scaled to the room; a side of 0 keeps 1.
        int32_t width = 0, height = 0;
        // A room 1024 wide with an image 256 wide gets an xscale of 4. If the size cannot be had,
        // both scales stay as they were.
        if (r.S32(e + 36) != 0 && Service_Ask(g_RoomAssets.backgroundSize, false, b.index, &width, &height)) {
            if (width > 0) b.xscale = (float)((double)room->width / width);
            if (height > 0) b.yscale = (float)((double)room->height / height);
        }
    }
    for (int i = 0; i < counts[1] && i < 8; i++) {
        size_t e = r.U32(lists[1] + 4 + 4 * i);
        if (!r.Require(e, 56, "room view")) return false;
        RoomView& v = room->views[i];
        v.visible = r.S32(e) != 0;
        v.xview = (float)r.S32(e + 4);
        v.yview = (float)r.S32(e + 8);
        v.wview = (float)r.S32(e + 12);
        v.hview = (float)r.S32(e + 16);
        v.xport = r.S32(e + 20);
        v.yport = r.S32(e + 24);
        v.wport = r.S32(e + 28);
        v.hport = r.S32(e + 32);
        v.angle = 0;
        v.hborder = r.S32(e + 36);
        v.vborder = r.S32(e + 40);
        v.hspeed = r.S32(e + 44);
        v.vspeed = r.S32(e + 48);
        v.object = r.S32(e + 52);
    }
    room->has_template = true;
    // The list's count was checked against the data: room for all at once.
    room->template_instances.Reserve(room->template_instances.count + counts[2]);
    for (int i = 0; i < counts[2]; i++) {
        size_t e = r.U32(lists[2] + 4 + 4 * i);
        if (!r.Require(e, 40, "room instance")) return false;
        // The two -1 hold the places of the code numbers, whose ids at 16 and 36 are checked
        // first.
        RoomInstanceRecord rec{r.S32(e), r.S32(e + 4), r.S32(e + 8), r.S32(e + 12), -1,
                               r.F32(e + 20), r.F32(e + 24), r.U32(e + 28), r.F32(e + 32), -1};
        int32_t creation = r.S32(e + 16), pre = r.S32(e + 36);
        if (!Code_IsValidId(creation) || !Code_IsValidId(pre))
            return r.Fail("room %s instance %d names code that does not exist", room->name ? room->name : "", rec.id);
        // The record keeps the number CodeList_Add returns; -1 stays for an instance without such
        // code.
        if (creation != -1) rec.creation_code = CodeList_Add(creation, false);
        if (pre != -1) rec.pre_creation_code = CodeList_Add(pre, false);
        room->template_instances.Append(rec);
    }
    // The tiles' records are checked now and copied in at the room's first use.
    for (int i = 0; i < counts[3]; i++) {
        if (!r.Require(r.U32(lists[3] + 4 + 4 * i), 48, "room tile")) return false;
    }
    // The room is handed the address of the game data itself, so that data must stay in memory
    // until the tiles are copied in.
    room->SetPendingTiles(r.base(), lists[3] + 4, counts[3]);
    room->tile_count = 0;
    // Rooms of format 2 or more list their layers at offset 88.
    if (static_cast<int16_t>(flags >> 16) >= 2) {
        // The first check covered 88 bytes and the layer offset takes four more. As the format is
        // compared as a signed 16-bit number, an upper half of 0x8000 or more is negative and the
        // room counts as one without layers.
        if (!r.Require(at, 92, "room record")) return false;
        const uint32_t layers = r.U32(at + 88);
        if (layers != 0 && !Layer_BuildFromRoomData(r, room, layers)) return false;
    }
    return true;
}
}  // namespace

void Room_InitTables() {
    Room_FreeAll();
}

bool Room_Load(const uint8_t* data, size_t size, size_t chunkStart, size_t chunkLength, int version,
               std::string* error) {
    ChunkReader r(data, size, chunkStart, chunkLength, "ROOM", error);
    int count = r.ok() ? r.List(chunkStart, "room list") : -1;
    if (count < 0) return false;
    // The first call deletes the earlier rooms. Resizing straight to the new count would keep
    // those below it, and they would be lost when their slots are overwritten.
    SetRoomCount(0);
    SetRoomCount(count);
    for (int i = 0; i < count; i++) {
        uint32_t offset = r.U32(chunkStart + 4 + 4 * i);
        // An offset of 0 leaves a gap: the slot stays null and the rooms after it keep their
        // index.
        if (offset == 0) continue;
        auto* room = new CRoomClass();
        // The slot takes the room before it is filled, so SetRoomCount(0) also deletes a room that
        // fails halfway.
        g_Rooms[i] = room;
        if (!LoadRoom(r, room, offset, version)) {
            SetRoomCount(0);
            return false;
        }
        g_Names[i] = String_Duplicate(room->name ? room->name : "");
    }
    return true;
}

// Replaces the order with a copy of the given array. The old order is freed first, so `rooms` must
// not point into it.
void RoomOrder_Set(const int32_t* rooms, int count) {
    MemFree(g_Order);
    g_Order = (int32_t*)MemAlloc(sizeof(int32_t) * (count > 0 ? count : 1));
    if (count > 0) memcpy(g_Order, rooms, sizeof(int32_t) * count);
    g_OrderCount = count;
}

bool Room_Prepare() { return true; }
void Room_SetNextInstanceId(int id) { NextInstanceId = id; }
void Room_SetNextTileId(int id) { NextTileId = id; }

int Room_Count() { return g_RoomCount; }
bool Room_Exists(int index) { return Room_Get(index) != nullptr; }
// Null means either an index out of range or an empty slot; Room_Exists and the functions built on
// it treat the two alike.
CRoomClass* Room_Get(int index) { return index >= 0 && index < g_RoomCount ? g_Rooms[index] : nullptr; }

const char* Room_GetName(int index) {
    return Room_Exists(index) && g_Names[index] ? g_Names[index] : "<undefined>";
}

// The match is exact, with case; if two rooms share a name, the lower index wins.
int Room_FindByName(const char* name) {
    for (int i = 0; i < g_RoomCount; i++)
        if (g_Rooms[i] && g_Names[i] && strcmp(g_Names[i], name) == 0) return i;
    return -1;
}

// Takes over the room, which the table deletes later. An index past the end grows the table: index
// 7 in a table of 5 leaves slots 5 and 6 empty. Putting a room into the slot it already has does
// not delete it.
void Room_Insert(int index, CRoomClass* room, const char* name) {
    if (index >= g_RoomCount) SetRoomCount(index + 1);
    if (g_Rooms[index] != room) delete g_Rooms[index];
    g_Rooms[index] = room;
    MemFree(g_Names[index]);
    g_Names[index] = String_Duplicate(name);
    room->SetName(name);
}

int RoomOrder_Count() { return g_OrderCount; }
int RoomOrder_First() { return g_OrderCount > 0 ? g_Order[0] : -1; }
int RoomOrder_Last() { return g_OrderCount > 0 ? g_Order[g_OrderCount - 1] : -1; }

// Searches from the front, while RoomOrder_Next searches from the back, which matters when a room
// is listed twice: in 3, 5, 3, 7 the room before 3 is 5 and the room after it is 7.
int RoomOrder_Previous(int room) {
    for (int i = 1; i < g_OrderCount; i++)
        if (g_Order[i] == room) return g_Order[i - 1];
    return -1;
}

int RoomOrder_Next(int room) {
    for (int i = g_OrderCount - 2; i >= 0; i--)
        if (g_Order[i] == room) return g_Order[i + 1];
    return -1;
}

// The new index is the old count, so Room_Insert grows the table by one. With 12 rooms the new one
// gets index 12 and the name __newroom12.
int Room_Add() {
    int a = g_RoomCount;
    char name[128];
    snprintf(name, sizeof name, "__newroom%d", a);
    auto* room = new CRoomClass();
    room->has_template = true;
    Room_Insert(a, room, name);
    return a;
}

int Room_Duplicate(int index) {
    CRoomClass* source = Room_Get(index);
    if (!source) return -1;
    int a = g_RoomCount;
    char name[128];
    snprintf(name, sizeof name, "__newroom%d", a);
    auto* room = new CRoomClass();
    room->owns_template = true;
    // `source` stays valid though the table may move here, since only the array of pointers is
    // resized and the rooms stay in place.
    Room_Insert(a, room, name);
    room->CopyFrom(source, false);
    return a;
}

bool Room_Assign(int index, int source) {
    CRoomClass* from = Room_Get(source);
    if (!Room_Exists(index) || !from) return false;
    if (index == source) return true;  // assigning a room to itself changes nothing
    auto* room = new CRoomClass();
    room->CopyFrom(from, true);
    // The name comes from the room being replaced, so it must be read before the delete. The entry
    // in g_Names stays too, as the index keeps its name.
    room->SetName(g_Rooms[index]->name);
    delete g_Rooms[index];
    g_Rooms[index] = room;
    return true;
}

void Room_FreeAll() {
    RunningRoom = nullptr;
    RoomStates_Reset(0);
    SetRoomCount(0);
    MemFree(g_Rooms);
    MemFree(g_Names);
    g_Rooms = nullptr;
    g_Names = nullptr;
    MemFree(g_Order);
    g_Order = nullptr;
    g_OrderCount = 0;
}

int RoomStates_Count() { return g_StateCount; }
CRoomClass* RoomStates_Get(int index) { return index >= 0 && index < g_StateCount ? g_States[index] : nullptr; }

// Storing a room hands it to the array, which deletes it in RoomStates_Reset. A room replaced here
// is not deleted, so the caller remains in charge of it. Slots skipped by growth are null.
void RoomStates_Set(int index, CRoomClass* room) {
    if (index < 0) return;
    if (index >= g_StateCount) {
        g_States = (CRoomClass**)MemRealloc(g_States, sizeof(CRoomClass*) * (index + 1));
        for (int i = g_StateCount; i <= index; i++) g_States[i] = nullptr;
        g_StateCount = index + 1;
    }
    g_States[index] = room;
}

void RoomStates_Reset(int count) {
    for (int i = 0; i < g_StateCount; i++) {
        // Cleared before the delete, so RunningRoom is not left pointing at a freed room.
        if (g_States[i] == RunningRoom) RunningRoom = nullptr;
        delete g_States[i];
    }
    MemFree(g_States);
    g_States = nullptr;
    g_StateCount = 0;
    if (count > 0) {
        g_States = (CRoomClass**)MemAlloc(sizeof(CRoomClass*) * count);
        g_StateCount = count;
    }
}

// Walks the active instances only; a destroyed one on the deactivated list stays there until it is
// moved back.
void Room_RemoveDestroyed(CRoomClass* room) {
    if (!room) return;
    // After many destructions the instance tree is built anew instead of
    // losing its entries one by one.
    bool rebuild = DestroyedCount > 250 && InstanceTree_Enabled() && InstanceTree_Get();
    // At a count of 250 the entries still go singly; 251 is the first to drop the tree, which must
    // happen before the loop.
    if (rebuild) InstanceTree_Drop();
    for (CInstance* inst = room->instances.head, *next; inst; inst = next) {
        next = inst->next;
        if (inst->destroyed) room->RemoveInstance(inst);
    }
    if (rebuild) InstanceTree_Rebuild();
    DestroyedCount = 0;
}

// Brings the two lists in line with the instances' deactivated flags, which are only read here.
// Each move also updates the list of the instance's object, so both views of the active instances
// change together.
void Room_ApplyActivation(CRoomClass* room) {
    if (!room) return;
    for (CInstance* inst = room->deactivated_instances.head, *next; inst; inst = next) {
        next = inst->next;
        if (inst->deactivated) continue;
        InstanceList_Unlink(&room->deactivated_instances, inst);
        InstanceList_Insert(&room->instances, inst);
        if (inst->object) Object_AddInstance(inst->object, inst);
    }
    // Instances brought back by the first loop have a clear flag, so this loop leaves them where
    // they are.
    for (CInstance* inst = room->instances.head, *next; inst; inst = next) {
        next = inst->next;
        if (!inst->deactivated) continue;
        InstanceList_Unlink(&room->instances, inst);
        InstanceList_Append(&room->deactivated_instances, inst);
        if (inst->object) Object_RemoveInstance(inst->object, inst);
    }
}

void Room_ScrollBackgrounds(CRoomClass* room) {
    if (!room) return;
    for (RoomBackground& b : room->backgrounds) {
        b.x += b.hspeed;
        b.y += b.vspeed;
    }
}

int32_t Room_GameSpeed(int32_t noRoom) {
    if (LayerMode) return static_cast<int32_t>(g_GameClock.GetSpeed());
    return RunningRoom ? RunningRoom->speed : noRoom;
}

bool Room_LoadChunk(const GameDataChunk& chunk) {
    std::string error;
    if (!Room_Load(chunk.block.base, chunk.block.size, chunk.offset, chunk.size, GameData_Header().formatVersion,
                   &error))
        return ChunkReader::Report(chunk, error);
    int count = (int)GameData_RoomOrderCount();
    // Reached only after the rooms have loaded; a failed load leaves the order and both id
    // counters as they were.
    MemFree(g_Order);
    g_Order = (int32_t*)MemAlloc(sizeof(int32_t) * (count > 0 ? count : 1));
    for (int i = 0; i < count; i++) g_Order[i] = GameData_RoomOrderEntry(i);
    g_OrderCount = count;
    Room_SetNextInstanceId((int32_t)GameData_Header().lastObjectId);
    Room_SetNextTileId((int32_t)GameData_Header().lastTileId);
    return true;
}

namespace {
// Instances find the running room's lists from the start of the program.
const ServiceInstaller s_roomMainServices([] {
    // RunningRoom is read at each call, so these functions follow a change of room without being
    // installed again.
    g_InstanceServices.roomInstances = [](bool deactivated) -> InstanceList* {
        if (!RunningRoom) return nullptr;
        return deactivated ? &RunningRoom->deactivated_instances : &RunningRoom->instances;
    };
    g_InstanceServices.roomPersistent = [] { return RunningRoom && RunningRoom->persistent; };
});
}  // namespace
