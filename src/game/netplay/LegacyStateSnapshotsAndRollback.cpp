/*
 * Captures a match as a map of values and lists, puts it back into the game, and converts it to
 * and from bytes. saveState puts new snapshots at the front of the Match's stateBuffer, so an
 * index there counts saves back from the newest; rollback picks one by index and loadState applies
 * it and destroys those in front of it. Entries carry no variable names: saving, loading and the
 * byte format all rely on the order of the tables below. destroyState releases a snapshot's lists
 * and takes it out of the buffer.
 */
#include "netplay/LegacyStateSnapshotsAndRollback.h"

#include <initializer_list>

#include "fencer/Camera.h"
#include "match/CameraManagement.h"
#include "match/GeneralUtilities.h"
#include "match/PlayerQueries.h"

namespace ksl {

namespace {

// Counts, keys, the frame and the room travel as signed 16-bit numbers, from -32768 to 32767. List
// values travel as 32-bit floats, which hold whole numbers exactly up to 16777216.
constexpr double kBufferS16 = 4, kBufferF32 = 8;
// The highest index kept, so the buffer holds 61 snapshots, 0 to 60, after a save that had to trim
// it.
constexpr double kMaxSnapshotIndex = 60;

// The sync queue's order; ch_RecentInputs is named but never queued.
constexpr int kSyncOrder[] = {ch_Frame, ch_Room, ch_Match, ch_Man, ch_FlyingWeapons,
                              ch_PickupContainers, ch_DroppedWeapons, ch_Doorways, ch_Clouds};

// The instance classes whose every instance is one entry of its own
// variables. The fencers (ch_Man) reach into their sword and hit box and
// are handled apart.
struct PooledClass {
    int key;
    int32_t object;
    // The order is the entry's layout. The pointers stay valid because the list is initialized as
    // part of a static table; a list copied out of a temporary PooledClass would dangle.
    std::initializer_list<const CompiledNameCell*> vars;
};

// A doorway's entry, for example, holds x at 0, y at 1, frame at 2, opening at 3 and timer at 4.
// Reordering or inserting a variable changes what a position means in snapshots and in the bytes
// sent, so both ends need the same table.
const PooledClass kPooledClasses[] = {
    {ch_FlyingWeapons, obj::FlyingWeapon,
     {&kslVar_x, &kslVar_y, &kslVar_hspd, &kslVar_image_angle, &kslVar_previousAngle, &kslVar_playerIndex,
      &kslVar_timer, &kslVar_type}},
    {ch_PickupContainers, obj::PickupContainer, {&kslVar_x, &kslVar_y, &kslVar_type, &kslVar_image_xscale}},
    {ch_DroppedWeapons, obj::DroppedWeapon,
     {&kslVar_x, &kslVar_y, &kslVar_type, &kslVar_image_angle, &kslVar_previousAngle, &kslVar_image_xscale,
      &kslVar_hspd, &kslVar_vspd}},
    {ch_Doorways, obj::Doorway, {&kslVar_x, &kslVar_y, &kslVar_frame, &kslVar_opening, &kslVar_timer}},
    {ch_Clouds, obj::NewCloudBlock, {&kslVar_x, &kslVar_y, &kslVar_frame, &kslVar_touched}},
};

// Null for a key without a row, such as ch_Man or ch_Match. saveState and loadState dereference
// the result in their last branch, so a key added to kSyncOrder needs either a row here or a
// branch of its own there.
const PooledClass* FindPooled(int key) {
    for (const PooledClass& c : kPooledClasses) {
        if (c.key == key) return &c;
    }
    return nullptr;
}

// True for keys whose value is a list of entry lists. destroyState uses it to release the inner
// lists, and ReadStateFromBuffer to expect an entry count before the values.
bool IsClassKey(int key) { return key == ch_Man || FindPooled(key); }

// A fencer's 22 values after its player index: its own, then its sword's,
// then its hit box's.
struct ManValue {
    const CompiledNameCell* var;
    int part;  // 0 the fencer, 1 its weapon, 2 its flesh
};
// The value at index v sits in slot v + 1 of the entry, because slot 0 is the player index: the
// weapon's type, index 10, is in slot 11. stateCounter belongs to the fencer although it stands
// after the weapon's values, so go by the part number and not by the position.
const ManValue kManValues[] = {
    {&kslVar_x, 0},           {&kslVar_y, 0},           {&kslVar_state, 0},        {&kslVar_nextState, 0},
    {&kslVar_stance, 0},      {&kslVar_frame, 0},       {&kslVar_buttonHeldCounter, 0},
    {&kslVar_facingXScale, 0}, {&kslVar_hspd, 0},       {&kslVar_vspd, 0},         {&kslVar_type, 1},
    {&kslVar_x, 1},           {&kslVar_y, 1},           {&kslVar_image_xscale, 1}, {&kslVar_image_angle, 1},
    {&kslVar_visible, 1},     {&kslVar_stateCounter, 0}, {&kslVar_sprite_index, 2}, {&kslVar_image_xscale, 2},
    {&kslVar_image_single, 2}, {&kslVar_ducking, 2},    {&kslVar_hasSword, 2},
};

// The weapon and flesh ids are read from self, so this must run while self is the fencer, inside a
// with loop over it.
double PartOf(CInstance* self, int part) {
    if (part == 1) return Real(self, kslVar_weapon);
    if (part == 2) return Real(self, kslVar_flesh);
    return Id(self);
}

double ListSize(CInstance* self, CInstance* other, const Value& list) {
    return Call(kslFunc_ds_list_size, self, other, list).Real();
}

Value ListAt(CInstance* self, CInstance* other, const Value& list, double i) {
    return Call(kslFunc_ds_list_find_value, self, other, list, i);
}

// A new list added to the map under the key as a nested list.
Value NestedList(CInstance* self, CInstance* other, const Value& map, double key) {
    // The list is attached while still empty; the map keeps its handle, so what the caller adds
    // afterwards belongs to the snapshot.
    Value list = Call(kslFunc_ds_list_create, self, other);
    Call(kslFunc_ds_map_add_list, self, other, map, key, list);
    return list;
}

// A new entry list appended to the class list and flagged as nested there.
Value NewEntry(CInstance* self, CInstance* other, const Value& classList) {
    Value entry = Call(kslFunc_ds_list_create, self, other);
    Call(kslFunc_ds_list_add, self, other, classList, entry);
    // The entry just added is the last one, so its index is the size minus 1: a third entry gives
    // size 3 and flags index 2.
    Call(kslFunc_ds_list_mark_as_list, self, other, classList, ListSize(self, other, classList) - 1);
    return entry;
}

// Writes ten values whose positions LoadMatch reads back by number: the Match's place at 0 and 1,
// the camera at 2 and 3, the timers at 4 and 5, the leader at 6 and three fencers at 7 to 9. A
// value inserted in the middle shifts the later ones, so change both methods together.
void SaveMatch(CInstance* self, CInstance* other, const Value& values) {
    auto add = [&](const Value& v) { Call(kslFunc_ds_list_add, self, other, values, v); };
    add(Get(self, kslVar_x));
    add(Get(self, kslVar_y));
    add(cameraLeft(self, other));
    add(cameraTop(self, other));
    add(Get(self, kslVar_countDownTimer));
    add(Get(self, kslVar_spawnTimer));
    add(Get(self, kslVar_leadingPlayerIndex));
    // Fencers are stored as player indices because instance ids need not survive a load that
    // destroys and makes instances. LoadMatch looks the instances up again by index.
    for (const CompiledNameCell* fencer : {&kslVar_priorityInstance, &kslVar_yellowInstance, &kslVar_orangeInstance}) {
        add(playerInstanceToPlayerIndex(self, other, Real(self, *fencer)));
    }
}

void SaveMen(CInstance* self, CInstance* other, const Value& classList) {
    for (With w(self, other, obj::Man); w.Next();) {
        Value entry = NewEntry(self, other, classList);
        Call(kslFunc_ds_list_add, self, other, entry, Get(self, kslVar_playerIndex));
        for (const ManValue& v : kManValues) {
            Call(kslFunc_ds_list_add, self, other, entry, Of(PartOf(self, v.part), *v.var));
        }
    }
}

// Instances are stored without their ids, in with order. A class with no instances still gets an
// empty list under its key, which makes LoadPooled remove the ones that exist at loading.
void SavePooled(CInstance* self, CInstance* other, const PooledClass& c, const Value& classList) {
    for (With w(self, other, c.object); w.Next();) {
        Value entry = NewEntry(self, other, classList);
        for (const CompiledNameCell* var : c.vars) Call(kslFunc_ds_list_add, self, other, entry, Get(self, *var));
    }
}

void LoadMatch(CInstance* self, CInstance* other, const Value& values) {
    for (With w(self, other, obj::Match); w.Next();) {
        Set(self, kslVar_x, ListAt(self, other, values, 0));
        Set(self, kslVar_y, ListAt(self, other, values, 1));
        setCameraLeftX(self, other, ListAt(self, other, values, 2).Real());
        setCameraTopY(self, other, ListAt(self, other, values, 3).Real());
        Set(self, kslVar_countDownTimer, ListAt(self, other, values, 4));
        Set(self, kslVar_spawnTimer, ListAt(self, other, values, 5));
        Set(self, kslVar_leadingPlayerIndex, ListAt(self, other, values, 6));
        Set(self, kslVar_priorityInstance, findManByPlayerIndex(self, other, ListAt(self, other, values, 7).Real()));
        Set(self, kslVar_yellowInstance, findManByPlayerIndex(self, other, ListAt(self, other, values, 8).Real()));
        Set(self, kslVar_orangeInstance, findManByPlayerIndex(self, other, ListAt(self, other, values, 9).Real()));
    }
}

// Entries are matched to fencers by player index, not by their place in the list. A player without
// an entry is removed at the end: with an entry just for player 1, every OrangePlayer is killed,
// and an empty list removes both sides.
void LoadMen(CInstance* self, CInstance* other, const Value& classList) {
    bool yellowSeen = false, orangeSeen = false;
    for (double i = 0, n = ListSize(self, other, classList); i < n; ++i) {
        Value entry = ListAt(self, other, classList, i);
        Value player = ListAt(self, other, entry, 0);
        if (NumberIs(player, 1)) yellowSeen = true;
        if (NumberIs(player, 2)) orangeSeen = true;
        double target = findManOrMakeOne(self, other, player);
        for (With w(self, other, target); w.Next();) {
            for (size_t v = 0; v < std::size(kManValues); ++v) {
                // The part is looked up for each value, so one entry restores the fencer, its
                // weapon and its flesh in a single pass.
                SetOf(PartOf(self, kManValues[v].part), *kManValues[v].var,
                      ListAt(self, other, entry, static_cast<double>(v + 1)));
            }
            double weapon = Real(self, kslVar_weapon);
            // The tip is not in the snapshot but derived from it, so this must follow the loop
            // that restores the weapon. sprite_width includes the scale and sign of image_xscale:
            // at x 100 with a width of 20 the tip is at 120, and mirrored it is at 80.
            SetOf(weapon, kslVar_tipX, RealOf(weapon, kslVar_x) + RealOf(weapon, kslVar_sprite_width));
            SetOf(weapon, kslVar_tipY, Of(weapon, kslVar_y));
        }
    }
    if (!yellowSeen) killEvery(self, other, obj::YellowPlayer);
    if (!orangeSeen) killEvery(self, other, obj::OrangePlayer);
}

// The existing instances are reused in with order, more are made at (0, 0)
// and those left over are destroyed.
void LoadPooled(CInstance* self, CInstance* other, const PooledClass& c, const Value& classList) {
    Value pool = Call(kslFunc_ds_queue_create, self, other);
    // The queue is filled before anything is made, so a new instance cannot enter it and be
    // destroyed as a leftover. With two instances and three entries, two are reused and one is
    // made; with three and one, two are destroyed.
    for (With w(self, other, c.object); w.Next();) Call(kslFunc_ds_queue_enqueue, self, other, pool, Id(self));
    for (double i = 0, n = ListSize(self, other, classList); i < n; ++i) {
        Value entry = ListAt(self, other, classList, i);
        double target = Call(kslFunc_ds_queue_empty, self, other, pool).True()
                            ? make(self, other, c.object)
                            : Call(kslFunc_ds_queue_dequeue, self, other, pool).Real();
        for (With w(self, other, target); w.Next();) {
            // Counts through the entry in the order of the class's variables, the same order in
            // which SavePooled wrote them.
            double at = 0;
            for (const CompiledNameCell* var : c.vars) Set(self, *var, ListAt(self, other, entry, at++));
            // The cloud block brings its platform in line with its frame,
            // and comes out untouched.
            if (c.key == ch_Clouds) Call(kslFunc_event_user, self, other, 0);
        }
    }
    while (!Call(kslFunc_ds_queue_empty, self, other, pool).True()) {
        kill(self, other, Call(kslFunc_ds_queue_dequeue, self, other, pool).Real());
    }
    // The queue is a runtime resource known by its handle; leaving the scope would not free it.
    Call(kslFunc_ds_queue_destroy, self, other, pool);
}

void LegacyLog(CInstance* self, CInstance* other, const Value& line) { Call(kslFunc_show_debug_message, self, other, line); }

bool SnapshotHolds(CInstance* self, CInstance* other, const Value& state, double key) {
    return Call(kslFunc_ds_map_exists, self, other, state, key).True();
}

void WriteValue(CInstance* self, CInstance* other, const Value& buffer, double type, const Value& v) {
    Call(kslFunc_buffer_write, self, other, buffer, type, v);
}

// A list's size, then each value as a float.
void WriteList(CInstance* self, CInstance* other, const Value& buffer, const Value& list) {
    // The size goes first because the values have no end mark. ReadList takes that many floats and
    // appends them, so it must be given an empty list.
    double n = ListSize(self, other, list);
    WriteValue(self, other, buffer, kBufferS16, n);
    for (double i = 0; i < n; ++i) WriteValue(self, other, buffer, kBufferF32, ListAt(self, other, list, i));
}

void ReadList(CInstance* self, CInstance* other, const Value& buffer, const Value& list) {
    for (double n = Call(kslFunc_buffer_read, self, other, buffer, kBufferS16).Real(); Gt(n, 0); --n) {
        Call(kslFunc_ds_list_add, self, other, list, Call(kslFunc_buffer_read, self, other, buffer, kBufferF32));
    }
}

// The Match's list: its own when a Match runs the script (its destroy event
// among them), else the one Match's.
Value StateBuffer(CInstance* self, CInstance* other) {
    (void)other;
    // The null test comes first because the object index is read through self.
    if (self && Eq(Real(self, kslVar_object_index), obj::Match)) {
        return Get(self, kslVar_stateBuffer);
    }
    return Of(obj::Match, kslVar_stateBuffer);
}

}  // namespace

// The caller owns the new queue. The other scripts here walk kSyncOrder directly, so changing a
// queue does not alter what they save or load.
double makeSyncQueue(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_makeSyncQueue");
    Value queue = Call(kslFunc_ds_queue_create, self, other);
    for (int key : kSyncOrder) Call(kslFunc_ds_queue_enqueue, self, other, queue, key);
    return queue.Real();
}

Value getStateKeyString(CInstance* self, CInstance* other, double key) {
    ScriptTraceScope trace("ksl_Script_getStateKeyString");
    static const char* const kNames[] = {"ch_Doorways",        "ch_DroppedWeapons", "ch_FlyingWeapons", "ch_Frame",
                                         "ch_Man",             "ch_Match",          "ch_PickupContainers",
                                         "ch_RecentInputs",    "ch_Room",           "ch_Clouds"};
    Value number = Call(kslFunc_string, self, other, key);
    // The names are indexed by distance from ch_Doorways, so their order must follow the constants
    // up to ch_Clouds. A fractional key or one outside that range gets no name and shows its
    // number twice, once in the brackets.
    Value text = Eq(key, Int(key)) && Int(key) >= ch_Doorways && Int(key) <= ch_Clouds
                     ? Value(kNames[Int(key) - ch_Doorways])
                     : number;
    text += Value(" (");
    text += number;
    text += Value(")");
    return text;
}

// The stored snapshot belongs to the buffer, and a later save or load may destroy it, so the
// returned handle should not be kept for long. Without a Match the map comes back empty and
// outside the buffer, and the caller has to destroy it.
Value saveState(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_saveState");
    Value state = Call(kslFunc_ds_map_create, self, other);
    bool anyMatch = false;
    for (With w(self, other, obj::Match); w.Next();) {
        anyMatch = true;
        for (int key : kSyncOrder) {
            if (key == ch_Frame) {
                Call(kslFunc_ds_map_add, self, other, state, key, Of(obj::System, kslVar_frame));
            } else if (key == ch_Room) {
                Call(kslFunc_ds_map_add, self, other, state, key, Get(self, kslVar_room));
            } else if (key == ch_Match) {
                SaveMatch(self, other, NestedList(self, other, state, key));
            } else if (key == ch_Man) {
                SaveMen(self, other, NestedList(self, other, state, key));
            } else {
                SavePooled(self, other, *FindPooled(key), NestedList(self, other, state, key));
            }
        }
    }
    if (!anyMatch) return state;
    Value buffer = StateBuffer(self, other);
    // Inserting at 0 moves the older snapshots up by one, so index 3 is the state of three saves
    // ago.
    Call(kslFunc_ds_list_insert, self, other, buffer, 0, state);
    double last = ListSize(self, other, buffer) - 1;
    // A 62nd snapshot makes the last index 61, above 60, and the oldest goes. destroyState also
    // takes it out of the buffer, so no deletion is needed here.
    if (Gt(last, kMaxSnapshotIndex)) destroyState(self, other, ListAt(self, other, buffer, last));
    return state;
}

void loadState(CInstance* self, CInstance* other, const Value& state) {
    ScriptTraceScope trace("ksl_Script_loadState");
    for (int key : kSyncOrder) {
        // A missing key leaves that part of the game as it is.
        if (!SnapshotHolds(self, other, state, key)) continue;
        Value value = Call(kslFunc_ds_map_find_value, self, other, state, key);
        if (key == ch_Frame) {
            SetOf(obj::System, kslVar_frame, value);
        } else if (key == ch_Room) {
            // Another room's snapshot: go there and stop; the frame stays.
            if (!Same(value, Get(self, kslVar_room))) {
                SetOf(obj::System, kslVar_goToRoom, value);
                // Returning here also skips the trimming of the buffer and the doorway images
                // below, so newer snapshots remain stored.
                return;
            }
        } else if (key == ch_Match) {
            LoadMatch(self, other, value);
        } else if (key == ch_Man) {
            LoadMen(self, other, value);
        } else {
            LoadPooled(self, other, *FindPooled(key), value);
        }
    }
    Value buffer = StateBuffer(self, other);
    // Snapshots in front of the loaded one describe a future that no longer holds. Loading index 3
    // destroys three and leaves the loaded one at 0. A state that is not in the buffer stops
    // nothing, and the buffer is emptied.
    while (Gt(ListSize(self, other, buffer), 0)) {
        Value newest = ListAt(self, other, buffer, 0);
        if (Same(newest, state)) break;
        destroyState(self, other, newest);
    }
    // A doorway's entry has its frame but not its image, so the image is set from the restored
    // frame.
    for (With w(self, other, obj::Doorway); w.Next();) Set(self, kslVar_image_single, Get(self, kslVar_frame));
}

void rollback(CInstance* self, CInstance* other, double n, double byFrame) {
    ScriptTraceScope trace("ksl_Script_rollback");
    double frame = RealOf(obj::System, kslVar_frame);
    // With byFrame, n is a frame number and is turned into a distance: at frame 500, asking for
    // 497 gives index 3. Using that as an index counts on one snapshot per frame.
    if (True(byFrame)) n = frame - n;
    Value buffer = StateBuffer(self, other);
    // Valid distances run from 0, the newest snapshot, to the size minus 1; others are logged and
    // change nothing.
    if (Lt(n, 0) || !Lt(n, ListSize(self, other, buffer))) {
        LegacyLog(self, other, "<< can't rollback that far!");
        return;
    }
    // loadState compares the room and finds the buffer through self, so it is run as the Match.
    for (With w(self, other, obj::Match); w.Next();) {
        Value line("<< REWIND ");
        line += Call(kslFunc_string, self, other, n);
        line += Value(" FRAMES TO FRAME ");
        line += Call(kslFunc_string, self, other, frame - n);
        LegacyLog(self, other, line);
        loadState(self, other, ListAt(self, other, buffer, n));
    }
}

// Releases from the inside out: entry lists, then the class list, then the map. Returns 1 when the
// snapshot was found in the buffer and removed, otherwise 0.
double destroyState(CInstance* self, CInstance* other, const Value& state) {
    ScriptTraceScope trace("ksl_Script_destroyState");
    for (int key : kSyncOrder) {
        if (!SnapshotHolds(self, other, state, key)) {
            Value line("ERROR: missing obj from sync list-- ");
            line += getStateKeyString(self, other, key);
            LegacyLog(self, other, line);
            // A missing key is logged and passed over, so the lists under the other keys are still
            // released.
            continue;
        }
        // These two are plain numbers; treating them as list handles could destroy an unrelated
        // list.
        if (key == ch_Frame || key == ch_Room) continue;
        Value list = Call(kslFunc_ds_map_find_value, self, other, state, key);
        if (IsClassKey(key)) {
            for (double i = 0, n = ListSize(self, other, list); i < n; ++i) {
                Call(kslFunc_ds_list_destroy, self, other, ListAt(self, other, list, i));
            }
        }
        Call(kslFunc_ds_list_destroy, self, other, list);
    }
    Value buffer = StateBuffer(self, other);
    double place = Call(kslFunc_ds_list_find_index, self, other, buffer, state).Real();
    if (Lt(place, 0)) {
        // Its lists are gone by now; the map itself stays, unusable.
        LegacyLog(self, other, "ERROR: state to destroy not found in buffer");
        return 0;
    }
    // Deleting the place removes the handle from the buffer; the map itself is destroyed
    // separately.
    Call(kslFunc_ds_list_delete, self, other, buffer, place);
    Call(kslFunc_ds_map_destroy, self, other, state);
    return 1;
}

// destroyState shortens the list each time, so index 0 is the next snapshot until none is left.
// Running as the Match makes it search the same list that is being emptied.
void destroyAllStates(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_destroyAllStates");
    for (With w(self, other, obj::Match); w.Next();) {
        Value buffer = Get(self, kslVar_stateBuffer);
        while (Gt(ListSize(self, other, buffer), 0)) destroyState(self, other, ListAt(self, other, buffer, 0));
    }
}

// Each part is its key followed by its data: one number for frame and room, a sized list for the
// match, and an entry count with sized lists for the classes. Two doorways take 2 bytes for the
// key, 2 for the count and twice 2 + 5 * 4, together 48 bytes of data.
void WriteStateToBuffer(CInstance* self, CInstance* other, const Value& state) {
    ScriptTraceScope trace("ksl_Script_WriteStateToBuffer");
    // The count is the queue's length even when a key is missing.
    auto buffer = [] { return Of(obj::System, kslVar_outgoingBuffer); };
    WriteValue(self, other, buffer(), kBufferS16, static_cast<double>(std::size(kSyncOrder)));
    for (int key : kSyncOrder) {
        if (!SnapshotHolds(self, other, state, key)) continue;
        WriteValue(self, other, buffer(), kBufferS16, key);
        Value value = Call(kslFunc_ds_map_find_value, self, other, state, key);
        if (key == ch_Frame || key == ch_Room) {
            WriteValue(self, other, buffer(), kBufferS16, value);
        } else if (key == ch_Match) {
            WriteList(self, other, buffer(), value);
        } else {
            double entries = ListSize(self, other, value);
            WriteValue(self, other, buffer(), kBufferS16, entries);
            for (double i = 0; i < entries; ++i) WriteList(self, other, buffer(), ListAt(self, other, value, i));
        }
    }
}

// Rebuilds the nested map that WriteStateToBuffer flattened, so the two must change together.
// Reading starts at the buffer's current position, which must be at the part count.
Value ReadStateFromBuffer(CInstance* self, CInstance* other, const Value& buffer) {
    ScriptTraceScope trace("ksl_Script_ReadStateFromBuffer");
    Value state = Call(kslFunc_ds_map_create, self, other);
    auto readS16 = [&] { return Call(kslFunc_buffer_read, self, other, buffer, kBufferS16); };
    for (double count = readS16().Real(); Gt(count, 0); --count) {
        Value key = readS16();
        const int k = key.IsNumber() && Eq(key.Real(), key.Int()) ? key.Int() : 0;
        if (IsClassKey(k)) {
            Value classList = NestedList(self, other, state, k);
            for (double e = readS16().Real(); Gt(e, 0); --e) ReadList(self, other, buffer, NewEntry(self, other, classList));
        } else if (k == ch_Frame || k == ch_Room) {
            Call(kslFunc_ds_map_add, self, other, state, k, readS16());
        } else if (k == ch_Match) {
            ReadList(self, other, buffer, NestedList(self, other, state, k));
        }
    }
    // Goes to the end, as the oldest snapshot, where saveState puts its own in front. Being in the
    // buffer, it can be given to loadState, which then destroys the ones before it and stops
    // there.
    Call(kslFunc_ds_list_add, self, other, StateBuffer(self, other), state);
    return state;
}

}  // namespace ksl

KSL_SCRIPT(makeSyncQueue)
KSL_SCRIPT(getStateKeyString)
KSL_SCRIPT(saveState)
KSL_SCRIPT(loadState)
KSL_SCRIPT(rollback)
KSL_SCRIPT(destroyState)
KSL_SCRIPT(destroyAllStates)
KSL_SCRIPT(WriteStateToBuffer)
KSL_SCRIPT(ReadStateFromBuffer)
