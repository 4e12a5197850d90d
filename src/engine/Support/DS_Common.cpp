/*
 * Value arrays are resized, repointed and released here, and text forms are opened and measured.
 * Because a reallocation can move the slots, the resize passes the old address range to the owner
 * fix-up, which compares addresses only and leaves owners outside that range alone. Reading a text
 * form takes two steps: the tag is checked and the layout chosen, then the caller tests its item
 * count against the bytes left before it sizes its storage.
 */
#include "Support/DS_Common.h"

#include "Platform/MemoryManager.h"

ScriptValue* DsValues_Resize(ScriptValue* values, int32_t oldCapacity, int32_t newCapacity) {
    for (int32_t i = newCapacity; i < oldCapacity; ++i) ScriptValue_Free(&values[i]);
    if (newCapacity <= 0) {
        MemFree(values);
        return nullptr;
    }
    const ScriptValue* oldBase = values;
    values = static_cast<ScriptValue*>(MemRealloc(values, sizeof(ScriptValue) * size_t(newCapacity)));
    if (oldBase && oldBase != values) {
        int32_t kept = oldCapacity < newCapacity ? oldCapacity : newCapacity;
        DsValues_FixOwners(values, kept, oldBase, oldBase + oldCapacity);
    }
    for (int32_t i = oldCapacity < 0 ? 0 : oldCapacity; i < newCapacity; ++i) ScriptValue_InitReal(&values[i], 0);
    return values;
}

void DsValues_FixOwners(ScriptValue* values, int32_t count, const void* oldBase, const void* oldEnd) {
    for (int32_t i = 0; i < count; ++i) {
        ScriptValue* slot = &values[i];
        if (slot->kind != ValueKind::Array || !slot->arr) continue;
        ScriptValue* owner = slot->arr->owner;
        if (!owner || owner == slot || static_cast<const void*>(owner) < oldBase ||
            static_cast<const void*>(owner) >= oldEnd)
            continue;
        // The old place may be the new place of another value.
        bool stillThere = oldBase == values && owner->kind == ValueKind::Array && owner->arr == slot->arr;
        if (!stillThere) slot->arr->owner = slot;
    }
}

void DsValues_Free(ScriptValue* values, int32_t capacity) {
    for (int32_t i = 0; i < capacity; ++i) ScriptValue_Free(&values[i]);
    MemFree(values);
}

bool DsText_Open(const char* text, CStream& stream, uint32_t oldTag, uint32_t newTag, bool legacy, DsLayout* layout) {
    if (!text || !*text) return false;
    stream.FromHexText(text);
    uint32_t tag = uint32_t(stream.ReadInt32());
    if (tag != oldTag && tag != newTag) return false;
    *layout = legacy ? DsLayout::Legacy : (tag == oldTag ? DsLayout::Version1 : DsLayout::Current);
    return true;
}

bool DsText_Fits(const CStream& stream, uint64_t count, uint64_t bytesEach) {
    // Dividing what remains avoids the overflow that count * bytesEach could run into: with 10
    // bytes left at 4 each, 10 / 4 = 2, so a count of 3 is refused.
    return count <= stream.Remaining() / bytesEach;
}

int Ds_Compare(const ScriptValue* a, const ScriptValue* b) { return ScriptValue_Compare(a, b, DsPrecision); }
