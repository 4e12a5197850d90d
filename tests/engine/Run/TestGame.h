/*
 * Turns plain descriptions of objects and rooms into the bytes of a game file, has the engine's
 * loaders read them, and steps the result. Build lays out the chunks and notes where the object
 * and room chunks lie. Start installs the code table, loads both chunks and starts the first room;
 * Frame then advances the game, and Reset clears the engine's global state for the next test. The
 * table's functions all forward to one shared handler, so a test that wants to see code run while
 * the first room starts sets CurrentHandler before Start.
 */
#pragma once
// Small games built in memory for the world's tests: objects with parents
// and event handlers, rooms with instances, and compiled "code" whose
// functions call back into the test.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Code/CompiledGameLink.h"
#include "Code/ScriptValue.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Object/ObjectLists.h"
#include "Object/Object_Main.h"
#include "Room/Room_Main.h"
#include "Run/Room_Switch.h"
#include "Run/Run_Main.h"
#include "Run/Step.h"
#include "Script/Code_Class.h"
#include "Script/Script_Main.h"
#include "Variable/Variable_Access.h"

namespace testgame {

// The code is an index into the table below, and reaches the handler as its first argument.
struct EventDef {
    int type, subtype, code;
};
struct ObjDef {
    explicit ObjDef(std::string n) : name(std::move(n)) {}
    std::string name;
    int parent = -100;
    int depth = 0;
    bool persistent = false;
    bool solid = false;
    std::vector<EventDef> events;
};
// The object is a position in the list given to Build. The -1 defaults are written as 0xFFFFFFFF
// and stand for no code.
struct InstDef {
    int x, y, object, id;
    int code = -1, pre = -1;
};
struct RoomDef {
    explicit RoomDef(std::string n) : name(std::move(n)) {}
    std::string name;
    bool persistent = false;
    int speed = 30;
    int code = -1;
    std::vector<InstDef> instances;
    struct Background {
        int index;
        bool stretch;
    };
    std::vector<Background> backgrounds;
};

// Little-endian writer with absolute offsets.
struct Bytes {
    std::vector<uint8_t> b;
    size_t Pos() const { return b.size(); }
    // Shifting out one byte at a time gives the same order on any host: 0x01020304 becomes 04 03
    // 02 01.
    void U32(uint32_t v) {
        for (int i = 0; i < 4; i++) b.push_back((uint8_t)(v >> (8 * i)));
    }
    void F32(float f) {
        uint32_t v;
        memcpy(&v, &f, 4);
        U32(v);
    }
    // Overwrites four bytes that must already exist; it doesn't grow the buffer.
    void Patch(size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) b[at + i] = (uint8_t)(v >> (8 * i));
    }
    // Gives back an offset and not a pointer, since later writes may reallocate the vector. The
    // zeros hold the place until Patch fills in the real values.
    size_t Reserve(int words) {
        size_t at = Pos();
        for (int i = 0; i < words; i++) U32(0);
        return at;
    }
};

struct Chunk {
    size_t start = 0, length = 0;
};

struct GameBytes {
    std::vector<uint8_t> data;
    Chunk objt, room;
};

// Writes a text (its length, bytes, a zero) and returns the offset of its bytes.
inline uint32_t Text(Bytes& w, const std::string& s) {
    // The length leaves out the closing zero and the padding. The first text of a file has its
    // length at 16 and its bytes at 20; a three-letter name ends at 24, so the next one's bytes
    // start at 28.
    w.U32((uint32_t)s.size());
    uint32_t at = (uint32_t)w.Pos();
    for (char c : s) w.b.push_back((uint8_t)c);
    w.b.push_back(0);
    while (w.b.size() % 4) w.b.push_back(0);
    return at;
}

// Returns where the length word is, which EndChunk needs to fill it in once the body is written.
inline size_t BeginChunk(Bytes& w, const char* tag) {
    for (int i = 0; i < 4; i++) w.b.push_back((uint8_t)tag[i]);
    return w.Reserve(1);
}
inline Chunk EndChunk(Bytes& w, size_t lengthAt) {
    // The body starts right after the length word, and the length counts neither that word nor the
    // tag.
    Chunk c{lengthAt + 4, w.Pos() - (lengthAt + 4)};
    w.Patch(lengthAt, (uint32_t)c.length);
    return c;
}

inline GameBytes Build(const std::vector<ObjDef>& objs, const std::vector<RoomDef>& rooms) {
    Bytes w;
    w.b = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
    size_t strg = BeginChunk(w, "STRG");
    std::vector<uint32_t> objNames, roomNames;
    for (auto& o : objs) objNames.push_back(Text(w, o.name));
    for (auto& r : rooms) roomNames.push_back(Text(w, r.name));
    // The chunk's range isn't kept: records refer to names by absolute offset.
    EndChunk(w, strg);

    GameBytes g;
    size_t objt = BeginChunk(w, "OBJT");
    w.U32((uint32_t)objs.size());
    size_t slots = w.Reserve((int)objs.size());
    for (size_t i = 0; i < objs.size(); i++) {
        const ObjDef& o = objs[i];
        // Records carry no index of their own, so an object's place in this offset table is what
        // identifies it.
        w.Patch(slots + 4 * i, (uint32_t)w.Pos());
        w.U32(objNames[i]);
        w.U32((uint32_t)-1);  // sprite
        w.U32(1);             // visible
        w.U32(o.solid);
        w.U32((uint32_t)o.depth);
        w.U32(o.persistent);
        w.U32((uint32_t)o.parent);
        w.U32((uint32_t)-1);  // mask
        for (int k = 0; k < 8; k++) w.U32(0);  // physics block
        w.U32(0);                              // no points
        w.F32(0.2f);
        w.U32(1);
        w.U32(0);
        w.U32(EVENT_TYPE_COUNT);
        size_t types = w.Reserve(EVENT_TYPE_COUNT);
        // Each type gets a list, even an empty one, because the table has a slot for every type.
        // An event whose type lies outside the range matches no pass and isn't written.
        for (int t = 0; t < EVENT_TYPE_COUNT; t++) {
            w.Patch(types + 4 * t, (uint32_t)w.Pos());
            std::vector<EventDef> mine;
            for (auto& e : o.events)
                if (e.type == t) mine.push_back(e);
            w.U32((uint32_t)mine.size());
            size_t evs = w.Reserve((int)mine.size());
            for (size_t k = 0; k < mine.size(); k++) {
                w.Patch(evs + 4 * k, (uint32_t)w.Pos());
                w.U32((uint32_t)mine[k].subtype);
                w.U32(1);
                // Offset of the single action, which follows this very word: Pos() is still the
                // word's own position here, so adding 4 skips it.
                w.U32((uint32_t)w.Pos() + 4);
                for (int a = 0; a < 8; a++) w.U32(0);
                w.U32((uint32_t)mine[k].code);
            }
        }
    }
    g.objt = EndChunk(w, objt);

    size_t room = BeginChunk(w, "ROOM");
    w.U32((uint32_t)rooms.size());
    size_t rslots = w.Reserve((int)rooms.size());
    for (size_t i = 0; i < rooms.size(); i++) {
        const RoomDef& r = rooms[i];
        size_t rec = w.Pos();
        w.Patch(rslots + 4 * i, (uint32_t)rec);
        w.U32(roomNames[i]);
        w.U32(0);
        w.U32(640);
        w.U32(480);
        w.U32((uint32_t)r.speed);
        w.U32(r.persistent);
        w.U32(0);
        w.U32(1);
        w.U32((uint32_t)r.code);
        w.U32(0);
        // The four list offsets come before the physics words, but the lists come after them, so
        // the offsets are patched in the loop.
        size_t lists = w.Reserve(4);
        for (int k = 0; k < 12; k++) w.U32(0);  // physics
        // List 0 holds the backgrounds and list 2 the instances; lists 1 and 3 are written as a
        // bare zero count.
        for (int l = 0; l < 4; l++) {
            w.Patch(lists + 4 * l, (uint32_t)w.Pos());
            if (l == 0) {
                w.U32((uint32_t)r.backgrounds.size());
                size_t bs = w.Reserve((int)r.backgrounds.size());
                for (size_t k = 0; k < r.backgrounds.size(); k++) {
                    w.Patch(bs + 4 * k, (uint32_t)w.Pos());
                    const uint32_t fields[10] = {1, 0, (uint32_t)r.backgrounds[k].index, 0, 0, 1, 1, 0, 0,
                                                 r.backgrounds[k].stretch ? 1u : 0u};
                    for (uint32_t f : fields) w.U32(f);
                }
                continue;
            }
            if (l != 2) {
                w.U32(0);
                continue;
            }
            w.U32((uint32_t)r.instances.size());
            size_t is = w.Reserve((int)r.instances.size());
            for (size_t k = 0; k < r.instances.size(); k++) {
                const InstDef& d = r.instances[k];
                w.Patch(is + 4 * k, (uint32_t)w.Pos());
                w.U32((uint32_t)d.x);
                w.U32((uint32_t)d.y);
                w.U32((uint32_t)d.object);
                w.U32((uint32_t)d.id);
                w.U32((uint32_t)d.code);
                w.F32(1);
                w.F32(1);
                w.U32(0xFFFFFFFF);
                w.F32(0);
                w.U32((uint32_t)d.pre);
            }
        }
    }
    g.room = EndChunk(w, room);
    w.Patch(4, (uint32_t)(w.Pos() - 8));
    g.data = std::move(w.b);
    return g;
}

// ---- Compiled code that calls back into the test ---------------------------

constexpr int kCodeCount = 64;
using Handler = std::function<void(int code, CInstance* self, CInstance* other)>;
// A static inside an inline function is one object for the whole program, so every file that
// includes this header shares the handler.
inline Handler& CurrentHandler() {
    static Handler h;
    return h;
}
// A plain function pointer can't carry data, so each code number is compiled into its own
// function. Without a handler the call does nothing.
template <int N>
void CodeFn(CInstance* self, CInstance* other) {
    if (CurrentHandler()) CurrentHandler()(N, self, other);
}
template <int... N>
inline const CompiledScriptEntry* MakeTable(std::integer_sequence<int, N...>) {
    // The entries share one name; their position, 0 to 63, tells them apart.
    static const CompiledScriptEntry table[] = {
        {"ksl_test", reinterpret_cast<CompiledFunction>(&CodeFn<N>)}...};
    return table;
}
inline const CompiledScriptEntry* Table() { return MakeTable(std::make_integer_sequence<int, kCodeCount>()); }

// Makes the test table the running game's compiled code.
inline void InstallCode() {
    // Static, so the address handed to the engine stays valid after the return.
    static CompiledGameLink link{};
    link.scripts = Table();
    link.compiledFunctionCount = kCodeCount;
    CompiledGameLink_SetCurrent(&link);
}

// Frees everything a test built.
inline void Reset() {
    CurrentHandler() = nullptr;  // handlers capture the finished test's locals
    Runner_EndGame();
    Room_FreeAll();
    Instance_FreeAll();
    Object_FreeAll();
    ObjectLists_Free();
    CodeList_FreeAll();
    Script_DeleteAll();
    Variable_FreeGlobals();
    ChangedObjectList.Clear();
    DepthChangedList.Clear();
    ActivationList.Clear();
    PendingRoomCode = ROOM_CODE_NONE;
    GameRunning = false;
    CurrentHandler() = nullptr;
    NextInstanceId = 100000;
}

// Loads a built game and starts its first room; rooms run in list order.
inline bool Start(const GameBytes& g, std::string* error = nullptr) {
    std::string local;
    std::string* err = error ? error : &local;
    InstallCode();
    Variable_CreateGlobals(4, 4);
    if (!Object_Load(g.data.data(), g.data.size(), g.objt.start, g.objt.length, 16, err)) return false;
    if (!Room_Load(g.data.data(), g.data.size(), g.room.start, g.room.length, 16, err)) return false;
    std::vector<int32_t> order;
    for (int i = 0; i < Room_Count(); i++) order.push_back(i);
    RoomOrder_Set(order.data(), (int)order.size());
    Object_Prepare();
    // Instances created from here on count up from 200000, apart from room instances that a test
    // numbers lower.
    NextInstanceId = 200000;
    GameRunning = true;
    Game_Restart();
    return true;
}

// One step and the frame's pending room change, without waiting.
inline void Frame() {
    AlternateSync = true;
    Frame_Run();
}

}  // namespace testgame
