// The game-structure reply (command 2): code, objects, scripts, names,
// room creation code and time lines, read from the runner's tables as they
// are at the request. Code travels as code handles (Code/DebugHandles.h);
// native code has no bytecode: its block is empty and its handle 0.
#include <cstring>

#include "Buffer/IBuffer.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Code/DebugHandles.h"
#include "Code/VMBuffer.h"
#include "Core/GameData.h"
#include "Debug/DebugLink.h"
#include "Debug/DebugWrite.h"
#include "Debug/Debug_Commands.h"
#include "Debug/Debug_Services.h"
#include "Object/Event.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Platform/ServiceTable.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Script/Code_Class.h"
#include "Script/Script_Class.h"
#include "Script/Script_Main.h"
#include "Timeline/Timeline_Class.h"
#include "Timeline/Timeline_Main.h"
#include "Variable/BuiltinVar.h"
#include "Variable/VariableNames.h"

namespace {

// Each tag opens its section in Debug_SendGameStructure, and the sections carry no length of their
// own, so a reader has to consume each one exactly to find the next tag.
constexpr uint32_t kTagVersion = 0x5645525F, kTagCode = 0x434F4445, kTagObjects = 0x4F424A5F,
                   kTagScripts = 0x53435254, kTagNames = 0x46554E43, kTagCreation = 0x43434F44,
                   kTagTimelines = 0x544D4C4E;
constexpr uint32_t kFormatVersion = 4;

// Null code and code without a bytecode body both give 0, so callers pass whatever pointer they
// hold without testing it first.
uint64_t AddressOf(const CCode* code) { return code && code->vm ? DebugHandle_OfCode(code->vm) : 0; }

// A count known only after a walk: a placeholder now, the count later.
struct CountSlot {
    // The slot keeps a position in the buffer, not a pointer into its data. Fill goes back to that
    // position, overwrites the four placeholder bytes and returns to the end. With a slot at 100
    // and entries up to 160, the count lands at 100 and writing goes on from 160.
    IBuffer* buffer;
    int32_t at;
    explicit CountSlot(IBuffer* b) : buffer(b), at(b->GetPosition()) { DebugWrite_U32(b, 0); }
    void Fill(uint32_t count) {
        // The end has to be read before the first Seek and restored after the write, or the next
        // section would overwrite the entries just written.
        const int32_t end = buffer->GetPosition();
        buffer->Seek(0, at);
        DebugWrite_U32(buffer, count);
        buffer->Seek(0, end);
    }
};

// The count goes out before the walk, so Code_ListCount must agree with the number of nodes
// reached through next. Native code keeps its id and name and gets a block of length 0.
void WriteCode(IBuffer* b) {
    DebugWrite_U32(b, uint32_t(Code_ListCount()));
    for (const CCode* code = Code_ListHead(); code; code = code->next) {
        DebugWrite_U32(b, uint32_t(code->code_id));
        DebugPacket_WriteString(b, code->name);
        if (code->vm) DebugPacket_WriteBytes(b, code->vm->code, uint32_t(code->vm->length));
        else DebugPacket_WriteBytes(b, nullptr, 0);
    }
}

// Object indices can have holes. Null entries are skipped and left out of the count, which is why
// the count is filled in last and each record carries its own index.
void WriteObjects(IBuffer* b) {
    CountSlot count(b);
    uint32_t written = 0;
    for (int i = 0; i < Object_Count(); ++i) {
        const CObjectClass* obj = Object_Get(i);
        if (!obj) continue;
        ++written;
        DebugWrite_U32(b, uint32_t(obj->index));
        // Only these three bits reach the debugger; the other bits of flags are masked off.
        DebugWrite_U32(b, obj->flags & (OBJECT_FLAG_SOLID | OBJECT_FLAG_VISIBLE | OBJECT_FLAG_PERSISTENT));
        DebugWrite_U32(b, uint32_t(obj->sprite_index));
        DebugWrite_U32(b, uint32_t(obj->mask_index));
        DebugWrite_U32(b, uint32_t(obj->depth));
        DebugWrite_U32(b, uint32_t(obj->parent_index));
        DebugPacket_WriteString(b, obj->name);
        for (int type = 0; type < EVENT_TYPE_COUNT; ++type) {
            const EventList& list = obj->events[type];
            uint32_t present = 0;
            // This counting pass and the writing loop below must use the same test, or the count
            // would not match the records after it. With five slots and events present at 0 and 3,
            // it writes 2, then the records for subtypes 0 and 3.
            for (int32_t s = 0; s < list.count; ++s) present += list.events[s] && list.events[s]->IsPresent();
            DebugWrite_U32(b, present);
            for (int32_t s = 0; s < list.count; ++s) {
                const CEvent* e = list.events[s];
                if (!e || !e->IsPresent()) continue;
                DebugWrite_U32(b, uint32_t(s));
                // An event without code still gets a full record, with id -1 (sent as 0xFFFFFFFF)
                // and handle 0, so the record's shape does not change.
                DebugWrite_U32(b, uint32_t(e->code ? e->code->code_id : -1));
                DebugWrite_U64(b, AddressOf(e->code));
                DebugPacket_WriteString(b, e->code ? e->code->name : nullptr);
            }
        }
    }
    count.Fill(written);
}

// Null scripts are skipped and not counted, as with objects. The records hold no script index,
// only the code id, an optional handle and the name.
void WriteScripts(IBuffer* b) {
    CountSlot count(b);
    uint32_t written = 0;
    for (int i = 0; i < Script_Count(); ++i) {
        const CScript* script = Script_Get(i);
        if (!script) continue;
        ++written;
        const CCode* code = script->code;
        const int32_t index = code ? code->code_id : -1;
        DebugWrite_U32(b, uint32_t(index));
        // The handle is there only when the id is not negative. A script without code is sent as
        // -1 followed directly by its name, while native code with a valid id still sends a handle
        // of 0.
        if (index >= 0) DebugWrite_U64(b, AddressOf(code));
        DebugPacket_WriteString(b, script->name);
    }
    count.Fill(written);
}

// Built-in functions and variables go out without ids, so a name's position in its list is its
// index. Globals, instance names and locals carry explicit ids.
void WriteNames(IBuffer* b) {
    DebugWrite_U32(b, uint32_t(BuiltinCount));
    for (int32_t i = 0; i < BuiltinCount; ++i) DebugPacket_WriteString(b, BuiltinTable[i].name);
    uint32_t named = 0;
    // Entries without a name are left out of the count, and the loop below writes indices 0 to
    // named - 1, so it relies on the named entries standing first in the table.
    for (int32_t i = 0; i < BuiltinVarCount; ++i) named += BuiltinVar_GetName(i) != nullptr;
    DebugWrite_U32(b, named);
    for (uint32_t i = 0; i < named; ++i) DebugPacket_WriteString(b, BuiltinVar_GetName(int32_t(i)));
    const int32_t globals = Variable_GlobalNameCount();
    DebugWrite_U32(b, uint32_t(globals));
    for (int32_t j = 0; j < globals; ++j) {
        DebugWrite_S32(b, j);
        DebugPacket_WriteString(b, Variable_GlobalNameAt(j));
    }
    const int32_t instances = Variable_InstanceNameCount();
    DebugWrite_U32(b, uint32_t(instances));
    for (int32_t j = 0; j < instances; ++j) {
        // The base keeps these ids apart from the globals, which go out as bare indices: the first
        // instance name is sent as DEBUG_INSTANCE_ID_BASE, the first global as 0.
        DebugWrite_S32(b, j + DEBUG_INSTANCE_ID_BASE);
        DebugPacket_WriteString(b, Variable_InstanceNameAt(j));
    }
    const int32_t lists = Variable_LocalListCount();
    DebugWrite_U32(b, uint32_t(lists));
    for (int32_t l = 0; l < lists; ++l) {
        DebugPacket_WriteString(b, Variable_LocalListCode(l));
        const int32_t n = Variable_LocalListLength(l);
        DebugWrite_U32(b, uint32_t(n));
        for (int32_t k = 0; k < n; ++k) {
            // Numbering restarts at the base for each list, so a local's id means something only
            // together with the code name written before that list.
            DebugWrite_S32(b, k + DEBUG_LOCAL_ID_BASE);
            DebugPacket_WriteString(b, Variable_LocalListName(l, k));
        }
    }
    // The string list: its handle (none: the debugger only shows the texts).
    DebugWrite_U64(b, 0);
    const uint32_t strings = GameData_State().stringCount;
    DebugWrite_U32(b, strings);
    for (uint32_t i = 0; i < strings; ++i) DebugPacket_WriteString(b, GameData_String(i));
}

// A null room still writes a record, with no code and zero entries, so a record's position equals
// the room's index.
void WriteCreationCode(IBuffer* b) {
    for (int r = 0; r < Room_Count(); ++r) {
        const CRoomClass* room = Room_Get(r);
        DebugPacket_WriteString(b, room ? room->name : nullptr);
        const CCode* code = room ? room->creation_code : nullptr;
        if (code) {
            DebugWrite_U32(b, uint32_t(code->code_id));
            DebugWrite_U64(b, AddressOf(code));
        } else {
            // No handle follows this marker. A reader must test the id before it reads the next
            // eight bytes.
            DebugWrite_U32(b, 0xFFFFFFFFu);
        }
        CountSlot count(b);
        uint32_t entries = 0;
        if (room && room->has_template) {
            const RecordList<RoomInstanceRecord>& list = room->template_instances;
            for (int32_t i = 0; i < list.count; ++i) {
                const RoomInstanceRecord& rec = list.records[i];
                // A record counts only if it has an object and its creation code resolves to an
                // entry with a real id. The others are dropped, so the count is known only after
                // the walk.
                const CCode* c = rec.object_index >= 0 ? CodeList_Get(rec.creation_code) : nullptr;
                if (!c || c->code_id == -1) continue;
                DebugWrite_U32(b, uint32_t(c->code_id));
                DebugWrite_U64(b, AddressOf(c));
                DebugPacket_WriteString(b, c->name);
                DebugWrite_U32(b, uint32_t(rec.object_index));
                ++entries;
            }
        }
        count.Fill(entries);
    }
}

// A time line that cannot be fetched is written with zero moments, which keeps the number of
// records equal to the count sent first.
void WriteTimelines(IBuffer* b) {
    const int count = TimeLine_Count();
    DebugWrite_U32(b, uint32_t(count));
    for (int t = 0; t < count; ++t) {
        DebugPacket_WriteString(b, TimeLine_GetName(t));
        const CTimeLine* line = TimeLine_Get(t);
        const int moments = line ? line->GetCount() : 0;
        DebugWrite_U32(b, uint32_t(moments));
        for (int m = 0; m < moments; ++m) {
            // A moment's action is one word that holds either a script action or a CEvent pointer.
            // The script test must come before the cast, since a script action is not an address
            // to read through. Script actions and empty moments go out as id -1 and handle 0.
            const uintptr_t action = line->GetMomentAction(m);
            const CCode* code = action && !TimeLine_IsScriptAction(action) ? reinterpret_cast<CEvent*>(action)->code
                                                                           : nullptr;
            DebugWrite_U32(b, uint32_t(line->GetMomentStep(m)));
            DebugWrite_U32(b, uint32_t(code ? code->code_id : -1));
            DebugWrite_U64(b, AddressOf(code));
        }
    }
}

}  // namespace

void Debug_SendGameStructure(vxSocket* connection, IBuffer* reply) {
    // The buffer may already hold data, so the size, the patch position and the bytes sent are all
    // taken relative to start.
    const int32_t start = reply->GetPosition();
    DebugWrite_U32(reply, 0xBE11C0DEu);
    // Placeholder for the packet size, overwritten once every section has been written.
    DebugWrite_U32(reply, 0);
    DebugWrite_U32(reply, 2);
    DebugWrite_U32(reply, kTagVersion);
    DebugWrite_U32(reply, kFormatVersion);
    DebugWrite_U32(reply, uint32_t(Service_Ask(g_DebugServices.osType, 0)));
    DebugWrite_U32(reply, kTagCode);
    WriteCode(reply);
    DebugWrite_U32(reply, kTagObjects);
    WriteObjects(reply);
    DebugWrite_U32(reply, kTagScripts);
    WriteScripts(reply);
    DebugWrite_U32(reply, kTagNames);
    WriteNames(reply);
    DebugWrite_U32(reply, kTagCreation);
    WriteCreationCode(reply);
    DebugWrite_U32(reply, kTagTimelines);
    WriteTimelines(reply);
    // The size counts the header too. If start is 0 and writing ends at 5000, then 5000 is stored
    // at offset 4, the second word.
    const int32_t size = reply->GetPosition() - start;
    reply->Seek(0, start + 4);
    DebugWrite_U32(reply, uint32_t(size));
    reply->Seek(0, start + size);
    g_DebugConsole.Output("Debug_SendGameStructure: packet size %d\n", size);
    // The data pointer is fetched only now, after the last write to the buffer.
    DebugConnection_Send(connection, reply->GetData() + start, size);
}
