#pragma once
// What the remote debugger sees of the running game, written into a
// packet buffer little-endian: values, ranges of data structures, the
// variables of the global object and of instances, an instance's built-in
// state, the instance list, the data-structure table sizes, the drawing
// state and the state of a stop. Arrays, objects and code go out as
// handles (Code/DebugHandles.h), never as addresses.

#include <cstdint>

#include "Code/ScriptValue.h"

class IBuffer;
class CInstance;
class VXObjectBase;
struct VMExec;

// Type codes of the debugger's range requests.
enum DebugRangeType : int32_t {
    DEBUG_RANGE_LIST = 0, DEBUG_RANGE_MAP = 1, DEBUG_RANGE_STACK = 2,
    DEBUG_RANGE_QUEUE = 3, DEBUG_RANGE_PRIORITY = 4, DEBUG_RANGE_GRID = 5,
};

// Flags of a state request.
enum : uint32_t {
    DEBUG_WANT_INSTANCES = 1u << 0,
    DEBUG_WANT_DISPLAY = 1u << 1,
    DEBUG_WANT_BREAK_STACK = 1u << 2,
    DEBUG_WANT_GLOBALS = 1u << 3,
    DEBUG_WANT_LOCALS = 1u << 4,
    DEBUG_WANT_SELF_STATE = 1u << 5,
    DEBUG_WANT_VM_STACK = 1u << 6,
};

// The most elements one range reply carries.
constexpr int32_t DEBUG_RANGE_MAX = 50;
// A grid asked for whole is sent only up to this many cells.
constexpr int32_t DEBUG_GRID_WHOLE_MAX = 400;
// What a range request for a missing structure gets.
constexpr uint32_t DEBUG_NO_STRUCTURE = 0xFFFFFFFFu;

// Id bases of variable pairs: instance variables, interpreter locals.
constexpr int32_t DEBUG_INSTANCE_ID_BASE = 100000;
constexpr int32_t DEBUG_LOCAL_ID_BASE = 200000;

void DebugWrite_U32(IBuffer* buffer, uint32_t word);
void DebugWrite_S32(IBuffer* buffer, int32_t word);
void DebugWrite_F32(IBuffer* buffer, double number);
void DebugWrite_F64(IBuffer* buffer, double number);
void DebugWrite_U64(IBuffer* buffer, uint64_t word);

// u32 length counting the zero, the bytes, the zero; null as "<null>".
void DebugPacket_WriteString(IBuffer* buffer, const char* text);

// u32 kind word, then the payload by kind (arrays, objects and pointers as
// handles).
void Debug_WriteValue(const ScriptValue* value, IBuffer* buffer);

// u32 total, u32 count: the elements that follow from `start` on, at most
// 50; a negative start becomes 0 and sends all when there are at most 50,
// else none; a start at or past the total sends none.
int32_t Debug_WriteRangeHeader(IBuffer* buffer, int32_t total, int32_t* start);
void Debug_WriteListRange(IBuffer* buffer, int32_t id, int32_t start);
void Debug_WriteStackRange(IBuffer* buffer, int32_t id, int32_t start);     // depth 0 is the top
void Debug_WriteQueueRange(IBuffer* buffer, int32_t id, int32_t start);     // position 0 is the head
void Debug_WritePriorityRange(IBuffer* buffer, int32_t id, int32_t start);  // value, then f64 priority
void Debug_WriteMapRange(IBuffer* buffer, int32_t id, int32_t start);       // key, then value
// u32 width, u32 height, u32 columns, then each column's cells top down: a
// negative start sends every column (none past 400 cells), else column start.
void Debug_WriteGridRange(IBuffer* buffer, int32_t id, int32_t start);
// The range writer of a type code; false for a code outside 0..5.
bool Debug_WriteRange(IBuffer* buffer, int32_t type, int32_t id, int32_t start);

// u32 n, then n pairs {s32 id, value} of the slots that hold a value; a
// false `wanted` (or no object) sends only the count 0.
void Debug_WriteGlobals(IBuffer* buffer, bool wanted);
void Debug_WriteObjectSlots(IBuffer* buffer, VXObjectBase* object, bool wanted, int32_t idBase);
void Debug_WriteObjectHashedVariables(IBuffer* buffer, VXObjectBase* object, bool wanted, int32_t idBase);
// u32 n, then n pairs {name, value} of the object's named properties.
void Debug_WriteObjectVariables(IBuffer* buffer, VXObjectBase* object, bool wanted);

// The fixed record of an instance's built-in state, then its variables.
void Debug_WriteInstanceState(IBuffer* buffer, CInstance* instance);
// u32 n, then {u32 id, u32 object index} of the running room's instances.
void Debug_WriteInstanceList(IBuffer* buffer, bool wanted);
// Sizes of the id tables: lists, stacks, maps, queues, priority queues, grids.
void Debug_WriteDSCounts(IBuffer* buffer);
// u32 38, the 35 render-state words, then the draw colour, the draw alpha
// (0 to 255) and the corner-id switch.
void Debug_WriteDisplayState(IBuffer* buffer, bool wanted);
// Globals, table sizes and instance list, for a stop outside bytecode.
void Debug_WriteVMState(IBuffer* buffer, uint32_t flags);
// The state of a stop: the running bytecode (its code handle, the current
// instruction's offset, self, other, locals, self's state and the call
// stack) or u64 all bits set without it; then the globals, the console
// output, the table sizes, the instance list, the drawing state, the
// break's call stack and the pending message. Handles of the previous
// packet are released first.
void Debug_WriteCurrentState(IBuffer* buffer, uint32_t flags);
// The interpreter's call stack: the current arguments, then each frame
// from the innermost; u32 0xFFFFFFFF when not wanted.
void Debug_WriteVMCallStack(IBuffer* buffer, VMExec* vm, bool wanted);
