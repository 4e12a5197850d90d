#pragma once
// The engine's general script object: value slots by variable index, kept
// either in a flat array or in a hashed slot map whose cells come from one
// process-wide pool. Instances derive from it.

#include <cstdint>

#include "Code/ScriptValue.h"

class CVariableList;

class CInstanceBase {
public:
    virtual ~CInstanceBase() = default;
    virtual ScriptValue* GetVariableSlot(int index) = 0;
};

// Hashed slots: robin-hood open addressing from variable index to a pooled
// cell. hash = (index + 1) with the top bit cleared, 0 marks an empty entry.
struct SlotMapEntry {
    int32_t key;
    ScriptValue* cell;
    uint32_t hash;
};

struct SlotMap {
    SlotMapEntry* entries;
    int32_t capacity;  // power of two
    int32_t count;
    int32_t growThreshold;

    static SlotMap* Create(int capacity);
    static void Destroy(SlotMap* map);
    ScriptValue* Find(int key) const;
    void Insert(int key, ScriptValue* cell);
    // Visits every used entry in table order.
    template <class F> void ForEach(F&& f) const {
        for (int i = 0; i < capacity; i++)
            if (entries[i].hash != 0) f(entries[i].key, entries[i].cell);
    }
};

// Pool of 16-byte value cells, 65,535 to a block.
ScriptValue* ValueCellPool_Alloc(ValueKind kind);
void ValueCellPool_Free(ScriptValue* cell);
int64_t ValueCellPool_FreeCount();
int64_t ValueCellPool_UsedCount();

class VXObjectBase : public CInstanceBase {
public:
    ScriptValue* slots = nullptr;
    VXObjectBase* pool_next = nullptr;
    VXObjectBase* chain_next = nullptr;
    VXObjectBase* prototype = nullptr;
    int32_t slot_count = 0;
    uint32_t flags = 1;
    int32_t slot_capacity = 0;
    CVariableList* named_variables = nullptr;
    uint32_t gc_pass = 0;
    int32_t table_index = -1;
    int32_t object_kind = 0;  // 0 plain, 1 instance, 2 accessor
    void* native_hook = nullptr;
    // The script-object runtime's class name: a literal text, never freed.
    const char* class_name = nullptr;
    ValueKind default_kind = ValueKind::Unset;
    SlotMap* slot_map = nullptr;

    VXObjectBase(int count, ValueKind defaultKind);
    ~VXObjectBase() override;

    ScriptValue* GetVariableSlot(int index) override { return GetSlot(index); }
    ScriptValue* GetSlot(int index) { return slots ? &slots[index] : GetHashedSlot(index); }
    ScriptValue* GetHashedSlot(int index);
    bool IsExtensible() const { return (flags & 1) != 0; }

    // Releases every flat and hashed slot (the cells go back to the pool).
    void FreeAllSlots();
    // A fresh slot map holding a copy of each of source's hashed cells.
    void CopyHashedSlotsFrom(const VXObjectBase* source);

    // The slot of a variable name: its global or instance slot when that is
    // below slot_count, else its entry in named_variables (made when
    // missing).
    ScriptValue* FindOrAddVariable(const char* name);
    // Named properties; nothing happens unless the object is extensible.
    // The old value is released; `propertyFlags` becomes the slot's flags.
    void AddObjectProperty(const char* name, VXObjectBase* value, uint32_t propertyFlags);
    void AddBoolProperty(const char* name, bool value, uint32_t propertyFlags);
    void AddIntProperty(const char* name, int64_t value, uint32_t propertyFlags);
    void AddRealProperty(const char* name, double value, uint32_t propertyFlags);
    void AddStringProperty(const char* name, const char* value, uint32_t propertyFlags);
    void AddPointerProperty(const char* name, void* value, uint32_t propertyFlags);
    void AddValueProperty(const char* name, const ScriptValue* value, uint32_t propertyFlags);
    // Copies source's named variables and hashed cells into this object.
    void CopyPropertiesFrom(const VXObjectBase* source);

    // One collector step: flags this object's table entry in `reach` and
    // everything reachable from it, once per pass (ObjectTable_NewGcPass).
    void TraceReachable(uint8_t* reach, int length);
};

// Traces the object of an Object or Accessor value (and the objects an
// array value holds).
void ScriptValue_TraceReachable(const ScriptValue* value, uint8_t* reach, int length);
// Starts a collector pass: objects traced before it count as unreached.
void ObjectTable_NewGcPass();

// The all-objects table: every registered VXObjectBase, instances included.
int ObjectTable_Add(VXObjectBase* obj);
void ObjectTable_Remove(int index);
int ObjectTable_Capacity();
int ObjectTable_Count();
VXObjectBase* ObjectTable_Get(int index);

VXObjectBase* VXObjectBase_New(int count, ValueKind defaultKind, bool withFlatSlots);
void VXObjectBase_Release(VXObjectBase* obj);
