/*
 * Writes the game's state into a reply buffer for the debugger: values, ranges of data structures,
 * variables, instances and the place where a script stopped. Most of it comes down to
 * Debug_WriteValue, which writes a kind word and then a body that depends on the kind. Lists whose
 * length is known only after the walk go through WriteCounted, which fills the count in
 * afterwards. A list that was not asked for still writes a zero or a marker, because the reader
 * finds the parts by their order alone.
 */
#include "Debug/DebugWrite.h"

#include <cstring>
#include <initializer_list>

#include "Buffer/IBuffer.h"
#include "Code/Console.h"
#include "Code/DebugHandles.h"
#include "Code/VM_Exec.h"
#include "Debug/DebugLink.h"
#include "Graphics/Graphics_DrawState.h"
#include "Graphics_API/RenderStateCache.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Script/Script_Main.h"
#include "Support/DS_Registry.h"
#include "Variable/BuiltinVar.h"
#include "Variable/CVariableList.h"
#include "Variable/Variable_Access.h"

// ---- Numbers and texts ------------------------------------------------------------------

void DebugWrite_U32(IBuffer* buffer, uint32_t word) { IBuffer_WriteInt(buffer, buffer_u32, word); }
void DebugWrite_S32(IBuffer* buffer, int32_t word) { IBuffer_WriteInt(buffer, buffer_s32, word); }
void DebugWrite_F32(IBuffer* buffer, double number) { IBuffer_WriteReal(buffer, buffer_f32, number); }
void DebugWrite_F64(IBuffer* buffer, double number) { IBuffer_WriteReal(buffer, buffer_f64, number); }
// The word is handed over as its low half, then its high half: 0x0000000100000002 goes in as 2 and
// 1.
void DebugWrite_U64(IBuffer* buffer, uint64_t word) { IBuffer_WriteInt64(buffer, uint32_t(word), uint32_t(word >> 32)); }

void DebugPacket_WriteString(IBuffer* buffer, const char* text) {
    if (text == nullptr) text = "<null>";
    // The length includes the closing zero: "abc" is written as 4 and four bytes, an empty text as
    // 1 and a single zero. Unlike DebugPacket_WriteBytes, no padding follows.
    size_t length = std::strlen(text) + 1;
    DebugWrite_U32(buffer, uint32_t(length));
    buffer->WriteBytes(text, 1, int32_t(length));
}

// ---- Values and ranges -------------------------------------------------------------------

void Debug_WriteValue(const ScriptValue* value, IBuffer* buffer) {
    uint32_t word = static_cast<uint32_t>(value->kind);
    DebugWrite_U32(buffer, word);
    // The kind word is sent whole, but only its low 28 bits choose the form of the body.
    switch (static_cast<ValueKind>(word & 0x0fffffffu)) {
    case ValueKind::Real:
    case ValueKind::Bool: DebugWrite_F64(buffer, value->real); break;
    case ValueKind::String: DebugPacket_WriteString(buffer, value->str ? value->str->text : nullptr); break;
    case ValueKind::Array:
    case ValueKind::Pointer:
    // These go out as a 64-bit handle in place of their contents.
    case ValueKind::Object: DebugWrite_U64(buffer, DebugHandle_OfValue(value)); break;
    case ValueKind::Int32: DebugWrite_S32(buffer, value->i32); break;
    case ValueKind::Int64: DebugWrite_U64(buffer, uint64_t(value->i64)); break;
    // Any other kind, such as an unset value, is complete with its kind word and has no body.
    default: break;
    }
}

// Writes the total and the number of elements that will follow, and returns that number; the
// caller must then write exactly so many. It also turns a negative start into 0, so callers can
// use start as an index afterwards.
int32_t Debug_WriteRangeHeader(IBuffer* buffer, int32_t total, int32_t* start) {
    DebugWrite_U32(buffer, uint32_t(total));
    int32_t count;
    if (*start < 0) {
        *start = 0;
        // A negative start asks for everything. If that is more than DEBUG_RANGE_MAX, nothing is
        // sent but the total, from which the reader can ask for the elements in pieces.
        count = total <= DEBUG_RANGE_MAX ? total : 0;
    } else {
        // With a total of 10, a start of 7 leaves 3 elements and a start of 10 or beyond leaves 0.
        count = *start < total ? total - *start : 0;
        if (count > DEBUG_RANGE_MAX) count = DEBUG_RANGE_MAX;
    }
    DebugWrite_U32(buffer, uint32_t(count));
    return count;
}

void Debug_WriteListRange(IBuffer* buffer, int32_t id, int32_t start) {
    CDS_List* list = g_DsLists.Get(id);
    // The marker stands where the total would be and ends the reply part; an empty list writes a
    // total and a count of 0 instead.
    if (!list) return DebugWrite_U32(buffer, DEBUG_NO_STRUCTURE);
    int32_t count = Debug_WriteRangeHeader(buffer, list->m_count, &start);
    for (int32_t i = 0; i < count; ++i) Debug_WriteValue(&list->m_values[start + i], buffer);
}

void Debug_WriteStackRange(IBuffer* buffer, int32_t id, int32_t start) {
    CDS_Stack* stack = g_DsStacks.Get(id);
    if (!stack) return DebugWrite_U32(buffer, DEBUG_NO_STRUCTURE);
    int32_t count = Debug_WriteRangeHeader(buffer, stack->m_count, &start);
    // The range runs from the top down: with 5 values and a start of 1, the first one written is
    // slot 3.
    for (int32_t i = 0; i < count; ++i) Debug_WriteValue(&stack->m_values[stack->m_count - 1 - (start + i)], buffer);
}

void Debug_WriteQueueRange(IBuffer* buffer, int32_t id, int32_t start) {
    CDS_Queue* queue = g_DsQueues.Get(id);
    if (!queue) return DebugWrite_U32(buffer, DEBUG_NO_STRUCTURE);
    int32_t count = Debug_WriteRangeHeader(buffer, queue->Size(), &start);
    // Counted from the head, the same positions that Debug_SetQueueElement takes.
    for (int32_t i = 0; i < count; ++i) Debug_WriteValue(&queue->m_values[queue->m_head + start + i], buffer);
}

void Debug_WritePriorityRange(IBuffer* buffer, int32_t id, int32_t start) {
    CDS_Priority* priority = g_DsPriorities.Get(id);
    if (!priority) return DebugWrite_U32(buffer, DEBUG_NO_STRUCTURE);
    int32_t count = Debug_WriteRangeHeader(buffer, priority->m_count, &start);
    for (int32_t i = start; i < start + count; ++i) {
        Debug_WriteValue(&priority->m_values[i], buffer);
        // The priority follows its value as a bare f64, without a kind word.
        buffer->Write(buffer_f64, &priority->m_priorities[i]);
    }
}

void Debug_WriteMapRange(IBuffer* buffer, int32_t id, int32_t start) {
    // Held from the lookup to the last entry, so that the count and the walk belong to the same
    // state of the map.
    DsMutexScope lock;
    CDS_Map* map = g_DsMaps.Get(id);
    if (!map) return DebugWrite_U32(buffer, DEBUG_NO_STRUCTURE);
    int32_t size = map->GetCount();
    int32_t count = Debug_WriteRangeHeader(buffer, size, &start);
    const DsMapEntry* entry = map->Next(nullptr);
    // Entries can only be reached one after another, so the first start of them are stepped over.
    for (int32_t skipped = 0; entry && skipped < start; ++skipped) entry = map->Next(entry);
    for (int32_t i = 0; i < count; ++i, entry = map->Next(entry)) {
        if (!entry) {
            g_DebugConsole.Output("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", size, start, count);
            return;
        }
        Debug_WriteValue(&entry->key, buffer);
        Debug_WriteValue(&entry->value, buffer);
    }
}

// Unlike in the other ranges, start is a column here: a negative one asks for the whole grid, any
// other for that single column. The header is width, height and the number of columns that follow.
void Debug_WriteGridRange(IBuffer* buffer, int32_t id, int32_t start) {
    CDS_Grid* grid = g_DsGrids.Get(id);
    if (!grid) return DebugWrite_U32(buffer, DEBUG_NO_STRUCTURE);
    int32_t first = 0, columns = 0;
    if (start < 0) {
        // Multiplied in 64 bits: a grid of 70000 by 70000 has 4.9 billion cells, more than 32 bits
        // hold. Too large a grid sends its size with 0 columns.
        columns = int64_t(grid->m_width) * grid->m_height > DEBUG_GRID_WHOLE_MAX ? 0 : grid->m_width;
    } else if (start < grid->m_width) {
        // A start at or past the width skips this branch and leaves 0 columns.
        first = start;
        columns = 1;
    }
    DebugWrite_U32(buffer, uint32_t(grid->m_width));
    DebugWrite_U32(buffer, uint32_t(grid->m_height));
    DebugWrite_U32(buffer, uint32_t(columns));
    // Cells go out column by column, each from y = 0 down.
    for (int32_t x = first; x < first + columns; ++x)
        for (int32_t y = 0; y < grid->m_height; ++y) Debug_WriteValue(grid->Cell(x, y), buffer);
}

bool Debug_WriteRange(IBuffer* buffer, int32_t type, int32_t id, int32_t start) {
    using Writer = void (*)(IBuffer*, int32_t, int32_t);
    // The type number in a request is the index into this table (0 list, 1 map, 2 stack, 3 queue,
    // 4 priority, 5 grid), so the order is part of the protocol.
    static const Writer kWriters[] = {Debug_WriteListRange,  Debug_WriteMapRange,      Debug_WriteStackRange,
                                      Debug_WriteQueueRange, Debug_WritePriorityRange, Debug_WriteGridRange};
    // An unknown type writes nothing at all, and the caller learns of it from the result.
    if (type < 0 || type >= int32_t(sizeof kWriters / sizeof kWriters[0])) return false;
    kWriters[type](buffer, id, start);
    return true;
}

// ---- Variables ---------------------------------------------------------------------------

namespace {

// Writes a count of 0, lets `pairs` write its pairs and return how many,
// then puts the real count in place.
template <class Pairs>
void WriteCounted(IBuffer* buffer, Pairs pairs) {
    int32_t at = buffer->GetPosition();
    DebugWrite_U32(buffer, 0);
    uint32_t n = pairs();
    // The 0 already written is the right count.
    if (n == 0) return;
    int32_t end = buffer->GetPosition();
    buffer->Seek(0, at);
    DebugWrite_U32(buffer, n);
    // Back to the end, or whatever is written next would land on top of the pairs.
    buffer->Seek(0, end);
}

bool HoldsValue(const ScriptValue* v) { return v->kind != ValueKind::Unset; }

}  // namespace

// Writes id and value pairs for the slots in use. Returning early with n = 0 leaves a bare count
// of 0, which is also what a missing object gives.
void Debug_WriteObjectSlots(IBuffer* buffer, VXObjectBase* object, bool wanted, int32_t idBase) {
    WriteCounted(buffer, [&] {
        uint32_t n = 0;
        if (!wanted || !object || !object->slots) return n;
        for (int32_t slot = 0; slot < object->slot_count; ++slot) {
            if (!HoldsValue(&object->slots[slot])) continue;
            // The base keeps the id ranges apart: globals are written from 0, locals from
            // DEBUG_LOCAL_ID_BASE.
            DebugWrite_S32(buffer, idBase + slot);
            Debug_WriteValue(&object->slots[slot], buffer);
            ++n;
        }
        return n;
    });
}

void Debug_WriteGlobals(IBuffer* buffer, bool wanted) {
    Debug_WriteObjectSlots(buffer, GlobalVariablesObject, wanted, 0);
}

// The same pairs as Debug_WriteObjectSlots, taken from the hashed map instead of the slot array;
// they come in the order ForEach visits them.
void Debug_WriteObjectHashedVariables(IBuffer* buffer, VXObjectBase* object, bool wanted, int32_t idBase) {
    WriteCounted(buffer, [&] {
        uint32_t n = 0;
        if (!wanted || !object || !object->slot_map) return n;
        object->slot_map->ForEach([&](int index, ScriptValue* cell) {
            // Inside the callback this return only skips the one variable.
            if (!HoldsValue(cell)) return;
            DebugWrite_S32(buffer, idBase + index);
            Debug_WriteValue(cell, buffer);
            ++n;
        });
        return n;
    });
}

// Writes names in place of ids, and includes unset values, which the two writers above leave out.
void Debug_WriteObjectVariables(IBuffer* buffer, VXObjectBase* object, bool wanted) {
    WriteCounted(buffer, [&] {
        uint32_t n = 0;
        if (!wanted || !object || !object->named_variables) return n;
        for (const CVariableNode* node = object->named_variables->head; node; node = node->listNext) {
            // The name is written as a text, so entries with any other kind of key are passed
            // over.
            if (node->key.kind != ValueKind::String) continue;
            DebugPacket_WriteString(buffer, node->key.str ? node->key.str->text : nullptr);
            Debug_WriteValue(&node->value, buffer);
            ++n;
        }
        return n;
    });
}

// ---- Instances and tables -----------------------------------------------------------------

namespace {

enum class Wire : uint8_t { U32, S32, F32 };

struct StateField {
    const char* variable;   // the built-in variable whose value the field holds
    Wire wire;
    int32_t index = 0;      // element of an array variable (the alarms)
};

// The name serves both as the look-up text and as the reminder of the field; U32(id) becomes
// {"id", Wire::U32}.
#define F32(name) {#name, Wire::F32}
#define U32(name) {#name, Wire::U32}
#define S32(name) {#name, Wire::S32}
// The order of the rows is the layout of the reply: each row writes four bytes and no name, so
// adding, removing or moving one shifts all that follows for the reader.
const StateField kMotionAndImage[] = {
    U32(id), U32(object_index), F32(x), F32(y), F32(direction), F32(friction), F32(gravity),
    F32(gravity_direction), F32(hspeed), F32(vspeed), F32(speed), F32(xprevious), F32(yprevious),
    U32(sprite_index), F32(image_alpha), F32(image_angle), U32(image_blend), F32(image_index),
    U32(image_number), F32(image_speed), F32(image_xscale), F32(image_yscale),
    {"alarm", Wire::U32, 0}, {"alarm", Wire::U32, 1}, {"alarm", Wire::U32, 2}, {"alarm", Wire::U32, 3},
    {"alarm", Wire::U32, 4}, {"alarm", Wire::U32, 5}, {"alarm", Wire::U32, 6}, {"alarm", Wire::U32, 7},
    {"alarm", Wire::U32, 8}, {"alarm", Wire::U32, 9}, {"alarm", Wire::U32, 10}, {"alarm", Wire::U32, 11},
    U32(path_index), F32(path_position), F32(path_positionprevious), U32(path_endaction), F32(path_scale),
    F32(path_speed), F32(path_orientation), F32(xstart), F32(ystart),
    U32(persistent), F32(depth), U32(visible), S32(mask_index), U32(solid),
    // The bounding box getters bring a stale box up to date first.
    S32(bbox_top), S32(bbox_bottom), S32(bbox_left), S32(bbox_right),
    // 0 without a sprite.
    F32(sprite_width), F32(sprite_height), F32(sprite_xoffset), F32(sprite_yoffset),
};
const StateField kPhysics[] = {
    U32(phy_active), U32(phy_fixed_rotation), F32(phy_angular_velocity), F32(phy_linear_velocity_x),
    F32(phy_linear_velocity_y), F32(phy_speed_x), F32(phy_speed_y), F32(phy_position_x), F32(phy_position_y),
    F32(phy_rotation), U32(phy_bullet), F32(phy_com_x), F32(phy_com_y), U32(phy_dynamic), U32(phy_kinematic),
    F32(phy_inertia), F32(phy_mass), U32(phy_sleeping),
};
const StateField kTimeline[] = {
    U32(timeline_index), U32(timeline_running), F32(timeline_speed), F32(timeline_position), U32(timeline_loop),
};
#undef F32
#undef U32
#undef S32

void WriteNumber(IBuffer* buffer, Wire wire, double number) {
    switch (wire) {
    // The detour through a signed 64-bit integer gives negative numbers a defined result: an alarm
    // of -1 is sent as 0xFFFFFFFF. Converting a negative double straight to uint32_t is undefined.
    case Wire::U32: DebugWrite_U32(buffer, uint32_t(int64_t(number))); break;
    case Wire::S32: DebugWrite_S32(buffer, int32_t(number)); break;
    case Wire::F32: DebugWrite_F32(buffer, number); break;
    }
}

// Each field as its variable reads for the instance; a variable that cannot
// be read (not registered, or no physics world) is written as 0.
template <size_t N>
void WriteFields(IBuffer* buffer, CInstance* instance, const StateField (&fields)[N], bool read) {
    for (const StateField& f : fields) {
        double number = 0;
        // With read false no getter is called, yet every field is still written, as 0, to keep the
        // layout.
        int id = read ? BuiltinVar_Find(f.variable) : -1;
        if (id >= 0 && BuiltinVarTable[id].getter) {
            ScriptValue v;
            ScriptValue_InitReal(&v, 0);
            if (BuiltinVarTable[id].getter(instance, f.index, &v)) number = ScriptValue_ToReal(&v);
            // The getter may have stored a value that owns memory, so it is freed whether or not
            // the read succeeded.
            ScriptValue_Free(&v);
        }
        WriteNumber(buffer, f.wire, number);
    }
}

}  // namespace

void Debug_WriteInstanceState(IBuffer* buffer, CInstance* instance) {
    WriteFields(buffer, instance, kMotionAndImage, true);
    // An instance without a physics body still sends all 18 fields, as zeros.
    WriteFields(buffer, instance, kPhysics, instance->physics_body != nullptr);
    WriteFields(buffer, instance, kTimeline, true);
    Debug_WriteObjectHashedVariables(buffer, instance, true, DEBUG_INSTANCE_ID_BASE);
}

void Debug_WriteInstanceList(IBuffer* buffer, bool wanted) {
    WriteCounted(buffer, [&] {
        uint32_t n = 0;
        // Not wanted and no room both end in a null list, and so in a count of 0.
        InstanceList* list = wanted ? RunningRoomInstances() : nullptr;
        for (CInstance* inst = list ? list->head : nullptr; inst; inst = inst->next, ++n) {
            DebugWrite_U32(buffer, uint32_t(inst->id));
            DebugWrite_U32(buffer, uint32_t(inst->object_index));
        }
        return n;
    });
}

void Debug_WriteDSCounts(IBuffer* buffer) {
    // Maps come third here, but have type number 1 in Debug_WriteRange; the two orders must not be
    // mixed up.
    for (int32_t size : {g_DsLists.count, g_DsStacks.count, g_DsMaps.count, g_DsQueues.count,
                         g_DsPriorities.count, g_DsGrids.count})
        DebugWrite_U32(buffer, uint32_t(size));
}

void Debug_WriteDisplayState(IBuffer* buffer, bool wanted) {
    if (!wanted) return DebugWrite_U32(buffer, 0);
    // Room for 35 state words of 4 bytes each.
    uint8_t states[35 * 4];
    int words = RenderStateCache::WriteStates(states);
    // The count covers the three words of the draw state written after the render states: 35
    // states are announced as 38.
    DebugWrite_U32(buffer, uint32_t(words + 3));
    buffer->WriteBytes(states, 4, words);
    DebugWrite_U32(buffer, g_DrawState.colour);
    // Adding 0.5 rounds to the nearest step: an alpha of 0.5 becomes 128, and 1 stays 255.
    DebugWrite_U32(buffer, uint32_t(g_DrawState.alpha * 255.0f + 0.5f));
    DebugWrite_U32(buffer, g_DrawState.cornerIds ? 1 : 0);
}

void Debug_WriteVMState(IBuffer* buffer, uint32_t flags) {
    // Must come before any value is written, since Debug_WriteValue hands out handles that belong
    // to this reply.
    DebugHandle_ReleaseValues();
    Debug_WriteGlobals(buffer, (flags & DEBUG_WANT_GLOBALS) != 0);
    Debug_WriteDSCounts(buffer);
    Debug_WriteInstanceList(buffer, (flags & DEBUG_WANT_INSTANCES) != 0);
}

// ---- The state of a stop -----------------------------------------------------------------

namespace {

uint32_t IdOf(const CInstance* instance) { return instance ? uint32_t(instance->id) : 0; }

void WriteArguments(IBuffer* buffer, int32_t count, const ScriptValue* values) {
    // Without values the count is forced to 0, so that the reader does not wait for arguments that
    // never follow.
    if (!values) count = 0;
    DebugWrite_U32(buffer, uint32_t(count));
    for (int32_t i = 0; i < count; ++i) Debug_WriteValue(&values[i], buffer);
}

}  // namespace

// Writes the arguments of the running call, then one entry for each script call, from the
// innermost outwards. Each entry holds the state of the caller: where it goes on, its instances,
// arguments and locals.
void Debug_WriteVMCallStack(IBuffer* buffer, VMExec* vm, bool wanted) {
    if (!wanted || !vm) return DebugWrite_U32(buffer, DEBUG_NO_STRUCTURE);
    WriteArguments(buffer, ScriptArgumentCount, ScriptArgumentValues);
    // Frames refer to one another by their distance in bytes below this end of the stack: an
    // offset of 64 means top - 64, and a negative one means there is none.
    uint8_t* top = vm->stack + vm->stackSize;
    WriteCounted(buffer, [&] {
        uint32_t n = 0;
        // Each script call's frame keeps its caller's state; the
        // activation's own frame (no body) ends the chain.
        for (const VMCallFrame* f = vm->frame; f && f->buffer; ++n) {
            DebugWrite_U64(buffer, DebugHandle_OfCode(f->buffer));
            DebugWrite_U32(buffer, uint32_t(f->returnPC));
            DebugWrite_U32(buffer, IdOf(f->self));
            DebugWrite_U32(buffer, IdOf(f->other));
            WriteArguments(buffer, f->callerArgCount,
                           f->callerArgs >= 0 ? reinterpret_cast<const ScriptValue*>(top - f->callerArgs) : nullptr);
            Debug_WriteObjectSlots(buffer, f->locals, true, DEBUG_LOCAL_ID_BASE);
            f = f->callerFrame >= 0 ? reinterpret_cast<const VMCallFrame*>(top - f->callerFrame) : nullptr;
        }
        return n;
    });
}

// Writes the full state of a stop. It also uses up the captured output and the pending message, so
// a second call straight after it sends both empty.
void Debug_WriteCurrentState(IBuffer* buffer, uint32_t flags) {
    DebugHandle_ReleaseValues();
    if (VMExec* vm = g_VMCurrent) {
        DebugWrite_U64(buffer, DebugHandle_OfCode(vm->buffer));
        DebugWrite_U32(buffer, uint32_t(vm->current));
        DebugWrite_U32(buffer, IdOf(vm->self));
        DebugWrite_U32(buffer, IdOf(vm->other));
        Debug_WriteObjectSlots(buffer, vm->locals, (flags & DEBUG_WANT_LOCALS) != 0, DEBUG_LOCAL_ID_BASE);
        // The 1 or 0 tells the reader whether an instance's state follows, which has no count of
        // its own.
        if ((flags & DEBUG_WANT_SELF_STATE) && vm->self) {
            DebugWrite_U32(buffer, 1);
            Debug_WriteInstanceState(buffer, vm->self);
        } else {
            DebugWrite_U32(buffer, 0);
        }
        Debug_WriteVMCallStack(buffer, vm, (flags & DEBUG_WANT_VM_STACK) != 0);
    } else {
        // All bits set stands where the code handle would be. The position, locals, instance state
        // and script call stack are then left out, and the reply goes on with the globals.
        DebugWrite_U64(buffer, ~uint64_t(0));
    }
    Debug_WriteGlobals(buffer, (flags & DEBUG_WANT_GLOBALS) != 0);
    Debug_WriteOutput(buffer);
    Debug_WriteDSCounts(buffer);
    Debug_WriteInstanceList(buffer, (flags & DEBUG_WANT_INSTANCES) != 0);
    Debug_WriteDisplayState(buffer, (flags & DEBUG_WANT_DISPLAY) != 0);
    Debug_WriteCallStack(buffer, (flags & DEBUG_WANT_BREAK_STACK) != 0);
    Debug_WriteLastMessage(buffer);
}
