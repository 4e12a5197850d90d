/*
 * Turns arrays, objects, pointers and code bodies into 64-bit numbers that can be handed out and
 * later checked, so that no raw address has to be accepted back. The top byte holds the kind and
 * the low 56 bits a number. Value handles last until DebugHandle_ReleaseValues, while code handles
 * last until their body is forgotten.
 */
#include "Code/DebugHandles.h"

#include <unordered_map>
#include <vector>

#include "Code/VMBuffer.h"
#include "Code/VM_Instruction.h"
#include "Object/VXObjectBase.h"
#include "Platform/LittleEndian.h"

namespace {

struct ValueEntry {
    DebugHandleKind kind;
    void* target;
    int32_t tableIndex;   // objects: where the all-objects table holds it
};

// Handles of this packet: number - g_FirstNumber indexes g_HandleValues. Numbers
// keep counting across releases, so a handle of an older packet is refused.
std::vector<ValueEntry> g_HandleValues;
std::unordered_map<const void*, uint64_t> g_ByTarget;
// Starts at 1, so number 0 is never given out.
uint64_t g_FirstNumber = 1;

constexpr uint64_t kNumberMask = (uint64_t(1) << 56) - 1;

// Code bodies by number - 1; a destroyed body leaves a null behind so its
// number is never given again.
std::vector<VMBuffer*> g_Codes;
std::unordered_map<const VMBuffer*, uint64_t> g_CodeNumbers;

uint64_t MakeHandle(DebugHandleKind kind, uint64_t number) {
    return (uint64_t(static_cast<uint8_t>(kind)) << 56) | (number & kNumberMask);
}

const ValueEntry* Find(uint64_t handle, DebugHandleKind kind) {
    if (DebugHandle_Kind(handle) != kind) return nullptr;
    uint64_t number = handle & kNumberMask;
    // The lower bound is tested first because the unsigned subtraction would wrap. After three
    // handles are released the first number is 4: handle number 3 is refused and number 5 finds
    // entry 1.
    if (number < g_FirstNumber || number - g_FirstNumber >= g_HandleValues.size()) return nullptr;
    return &g_HandleValues[number - g_FirstNumber];
}

}  // namespace

uint64_t DebugHandle_OfValue(const ScriptValue* value) {
    DebugHandleKind kind;
    // The mask strips any extra bits from the kind before it is compared.
    switch (static_cast<ValueKind>(static_cast<uint32_t>(value->kind) & VALUE_KIND_MASK)) {
    case ValueKind::Array: kind = DebugHandleKind::Array; break;
    case ValueKind::Object:
    case ValueKind::Accessor: kind = DebugHandleKind::Object; break;
    case ValueKind::Pointer: kind = DebugHandleKind::Pointer; break;
    default: return 0;
    }
    void* target = value->ptr;
    if (target == nullptr) return 0;
    // One target keeps one handle until the release, so an array is also counted only once.
    auto known = g_ByTarget.find(target);
    if (known != g_ByTarget.end()) return known->second;

    ValueEntry entry{kind, target, -1};
    if (kind == DebugHandleKind::Array) {
        ++value->arr->refCount;   // kept alive while the handle can be resolved
    } else if (kind == DebugHandleKind::Object) {
        // Objects aren't kept alive. Their table index is remembered so that resolving can check
        // whether they still exist.
        entry.tableIndex = value->obj->table_index;
    }
    uint64_t handle = MakeHandle(kind, g_FirstNumber + g_HandleValues.size());
    g_HandleValues.push_back(entry);
    g_ByTarget.emplace(target, handle);
    return handle;
}

ScriptArray* DebugHandle_ResolveArray(uint64_t handle) {
    const ValueEntry* e = Find(handle, DebugHandleKind::Array);
    return e ? static_cast<ScriptArray*>(e->target) : nullptr;
}

VXObjectBase* DebugHandle_ResolveObject(uint64_t handle) {
    const ValueEntry* e = Find(handle, DebugHandleKind::Object);
    if (!e || e->tableIndex < 0) return nullptr;
    VXObjectBase* live = ObjectTable_Get(e->tableIndex);
    // The slot may be empty or hold another object by now; only the same pointer counts as a
    // match.
    return live == e->target ? live : nullptr;
}

void DebugHandle_ReleaseValues() {
    for (const ValueEntry& e : g_HandleValues) {
        if (e.kind != DebugHandleKind::Array) continue;
        // Wraps the array in a temporary value so that ScriptValue_Free gives back the reference
        // taken in DebugHandle_OfValue.
        ScriptValue held;
        held.arr = static_cast<ScriptArray*>(e.target);
        held.flags = 0;
        held.kind = ValueKind::Array;
        ScriptValue_Free(&held);
    }
    // Must come before the clear, which would reset the size being added.
    g_FirstNumber += g_HandleValues.size();
    g_HandleValues.clear();
    g_ByTarget.clear();
}

uint64_t DebugHandle_OfCode(VMBuffer* buffer) {
    if (buffer == nullptr) return 0;
    auto known = g_CodeNumbers.find(buffer);
    uint64_t number;
    if (known != g_CodeNumbers.end()) {
        number = known->second;
    } else {
        g_Codes.push_back(buffer);
        number = g_Codes.size();
        g_CodeNumbers.emplace(buffer, number);
    }
    // The body number sits above bit 32 and leaves the low 32 bits for an offset. Body 2 at offset
    // 12 has the number part 0x20000000C.
    return MakeHandle(DebugHandleKind::Code, number << 32);
}

void DebugHandle_ForgetCode(const VMBuffer* buffer) {
    auto known = g_CodeNumbers.find(buffer);
    if (known == g_CodeNumbers.end()) return;
    g_Codes[known->second - 1] = nullptr;
    // Erasing the address means a new body allocated there gets a fresh number, and old handles
    // still meet the null.
    g_CodeNumbers.erase(known);
}

bool DebugHandle_ResolveInstruction(uint64_t handle, VMBuffer** buffer, int32_t* offset) {
    if (DebugHandle_Kind(handle) != DebugHandleKind::Code) return false;
    uint64_t number = (handle & kNumberMask) >> 32;
    if (number == 0 || number > g_Codes.size() || g_Codes[number - 1] == nullptr) return false;
    VMBuffer* body = g_Codes[number - 1];
    // The cast keeps just the low 32 bits, the byte offset into the body.
    const uint32_t at = uint32_t(handle);
    // Walk the instructions: an offset inside an operand names none.
    for (uint32_t pc = 0; pc < uint32_t(body->length);) {
        if (pc == at) {
            *buffer = body;
            *offset = int32_t(at);
            return true;
        }
        // Instructions vary in size, so starts are found only by walking from 0. With starts at 0,
        // 4 and 12, offset 8 is refused once the walk reaches 12.
        if (pc > at) break;
        pc += VM_InstructionSize(LittleEndian_Read32(body->code + pc));
    }
    return false;
}
