/*
 * Stores the properties of script objects and supports their collection. Values live in flat
 * slots, in a hashed slot map whose cells come from a block pool, or in a list of named variables.
 * VXObjectBase_New takes an object from the release pool or makes one, and enters it in the object
 * table; VXObjectBase_Release empties it and returns it to the pool. The table index also selects
 * the byte that tracing sets in the reach array, so it has to stay fixed while the object is in
 * use. The pools, the table and the trace stack are plain globals without locking.
 */
#include "Object/VXObjectBase.h"

#include <cstring>

#include "Code/BuiltinArgs.h"
#include "Javascript/JS_ToNumber.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"
#include "Object/Instance_Class.h"
#include "Variable/CVariableList.h"
#include "Variable/VariableNames.h"
#include "Variable/Variable_Access.h"

// ---- Value cell pool -------------------------------------------------------

namespace {
constexpr int kCellsPerBlock = 65535;

// Header at the start of a block's allocation; the blocks are chained so that CellInKnownBlock can
// search them.
struct CellBlock {
    CellBlock* next;
    ScriptValue* first;  // 16-aligned cells inside the block
};

CellBlock* g_CellBlocks = nullptr;
ScriptValue* g_FreeCells = nullptr;  // chained through the payload
// The newest block's cells never handed out, from the first on: they are
// not written before they are handed out, so a block costs only the
// memory its cells use.
ScriptValue* g_UntouchedCells = nullptr;
int g_UntouchedCount = 0;
// Counts the cells in the free chain and the untouched ones together, so a new block raises it by
// kCellsPerBlock at once.
int64_t g_FreeCellCount = 0;
int64_t g_UsedCellCount = 0;

void AddCellBlock() {
    size_t bytes = sizeof(CellBlock) + 16 + (size_t)kCellsPerBlock * sizeof(ScriptValue);
    auto* block = (CellBlock*)MemAllocNoZero(bytes);
    // Rounds up to a multiple of 16: an address ending in 0x18 becomes 0x20. The 16 extra bytes in
    // the allocation make room for the shift.
    uintptr_t start = ((uintptr_t)(block + 1) + 15) & ~(uintptr_t)15;
    block->first = (ScriptValue*)start;
    block->next = g_CellBlocks;
    g_CellBlocks = block;
    // Overwrites the untouched range, so a block may be added only when the previous range is used
    // up, as ValueCellPool_Alloc ensures.
    g_UntouchedCells = block->first;
    g_UntouchedCount = kCellsPerBlock;
    g_FreeCellCount += kCellsPerBlock;
}

bool CellInKnownBlock(const ScriptValue* cell) {
    for (CellBlock* b = g_CellBlocks; b; b = b->next)
        if (cell >= b->first && cell < b->first + kCellsPerBlock) return true;
    return false;
}

inline void ReleaseValue(ScriptValue* v) {
    ScriptValue_Free(v);
    // Leaves the slot Undefined with a null payload, so a later release does not meet the old
    // pointer again.
    v->kind = ValueKind::Undefined;
    v->ptr = nullptr;
}
}  // namespace

// Prefers returned cells over untouched ones, so a new block is allocated only when both are used
// up.
ScriptValue* ValueCellPool_Alloc(ValueKind kind) {
    ScriptValue* cell;
    if (g_FreeCells) {
        cell = g_FreeCells;
        // The next link is stored in the cell's payload and must be read before the payload is
        // zeroed below.
        g_FreeCells = (ScriptValue*)cell->ptr;
    } else {
        if (g_UntouchedCount == 0) AddCellBlock();
        cell = g_UntouchedCells++;
        --g_UntouchedCount;
    }
    g_FreeCellCount--;
    g_UsedCellCount++;
    // Clears the chain link of a reused cell or the unwritten memory of an untouched one.
    cell->i64 = 0;
    cell->flags = 0;
    cell->kind = kind;
    return cell;
}

// Ignores null and cells outside the pool's blocks. It does not release the value, so callers run
// ReleaseValue first. A cell must be returned once: a second return would chain it to itself.
void ValueCellPool_Free(ScriptValue* cell) {
    if (!cell || !CellInKnownBlock(cell)) return;
    cell->ptr = g_FreeCells;
    g_FreeCells = cell;
    g_FreeCellCount++;
    g_UsedCellCount--;
}

int64_t ValueCellPool_FreeCount() { return g_FreeCellCount; }
int64_t ValueCellPool_UsedCount() { return g_UsedCellCount; }

// ---- Slot map --------------------------------------------------------------

SlotMap* SlotMap::Create(int capacity) {
    // capacity must be a power of two, because positions are found with the mask capacity - 1.
    // Empty entries are known by hash 0, so the entries rely on zeroed memory.
    auto* map = (SlotMap*)MemAlloc(sizeof(SlotMap));
    map->capacity = capacity;
    map->count = 0;
    // Rounded down: a capacity of 8 gives a threshold of 6.
    map->growThreshold = (int)(capacity * 0.8);
    map->entries = (SlotMapEntry*)MemAlloc(sizeof(SlotMapEntry) * capacity);
    return map;
}

void SlotMap::Destroy(SlotMap* map) {
    if (!map) return;
    MemFree(map->entries);
    MemFree(map);
}

// The added 1 gives key 0 the hash 1, apart from the 0 that marks an empty entry.
static inline uint32_t SlotHash(int key) { return ((uint32_t)key + 1) & 0x7FFFFFFF; }

// Probes from the key's home position. The loop has no bound of its own; it ends because the load
// limit keeps some entries empty.
ScriptValue* SlotMap::Find(int key) const {
    uint32_t hash = SlotHash(key);
    uint32_t mask = (uint32_t)capacity - 1;
    uint32_t pos = hash & mask;
    for (uint32_t dist = 0;; dist++) {
        const SlotMapEntry& e = entries[pos];
        if (e.hash == 0) return nullptr;
        // An entry nearer its home than this search is to its own proves the key absent, since
        // Insert would have displaced it. With capacity 8, keys 0 and 8 sit at positions 1 and 2
        // and key 2 at 3. A search for key 16 starts at 1 and reaches 3 at distance 2; key 2 is
        // there at distance 0, so the search stops.
        if (((pos - (e.hash & mask)) & mask) < dist) return nullptr;
        if (e.hash == hash && e.key == key) return e.cell;
        pos = (pos + 1) & mask;
    }
}

// Does not look for an existing key, so the caller must know it is absent; GetHashedSlot calls
// Find first.
void SlotMap::Insert(int key, ScriptValue* cell) {
    // With capacity 8 the seventh insert finds count at 6 and grows the map to 16, with a
    // threshold of 12.
    if (count >= growThreshold) {
        SlotMapEntry* old = entries;
        int oldCap = capacity;
        capacity *= 2;
        growThreshold = (int)(capacity * 0.8);
        entries = (SlotMapEntry*)MemAlloc(sizeof(SlotMapEntry) * capacity);
        // The recursive inserts count the entries again from zero. They cannot trigger another
        // growth, as the old count is below the new threshold. Positions depend on the mask, so
        // the entries cannot simply be copied.
        count = 0;
        for (int i = 0; i < oldCap; i++)
            if (old[i].hash != 0) Insert(old[i].key, old[i].cell);
        MemFree(old);
    }
    SlotMapEntry in{key, cell, SlotHash(key)};
    uint32_t mask = (uint32_t)capacity - 1;
    uint32_t pos = in.hash & mask;
    for (uint32_t dist = 0;; dist++) {
        SlotMapEntry& e = entries[pos];
        if (e.hash == 0) {
            e = in;
            count++;
            return;
        }
        uint32_t resident = (pos - (e.hash & mask)) & mask;
        if (resident < dist) {  // robin hood: displace the richer entry
            SlotMapEntry t = e;
            e = in;
            in = t;
            // The displaced entry is now the one being placed, and its probe goes on from its own
            // distance.
            dist = resident;
        }
        pos = (pos + 1) & mask;
    }
}

// ---- All-objects table and pool -------------------------------------------

namespace {
VXObjectBase** g_Table = nullptr;
int g_TableCapacity = 0;
int g_TableCount = 0;
// Where the next search for a free entry starts.
int g_TableHint = 0;
bool g_TableStarted = false;
VXObjectBase* g_ObjectPool = nullptr;
}  // namespace

// Returns the entry's index, which the object keeps as table_index. Growth keeps existing indices,
// so they remain valid when the array moves.
int ObjectTable_Add(VXObjectBase* obj) {
    if (!g_TableStarted) {  // the start-up size
        g_TableStarted = true;
        g_TableCapacity = 128;
        g_Table = (VXObjectBase**)MemAlloc(sizeof(VXObjectBase*) * g_TableCapacity);
    }
    if (g_TableCapacity == 0) {
        g_TableCount++;
        return -1;
    }
    if (g_TableCount >= g_TableCapacity) {
        // Grows by half: 128 becomes 192.
        int newCap = g_TableCapacity * 3 / 2;
        g_Table = (VXObjectBase**)MemRealloc(g_Table, sizeof(VXObjectBase*) * newCap);
        // New entries must be null, which is how the search below recognises a free one.
        memset(g_Table + g_TableCapacity, 0, sizeof(VXObjectBase*) * (newCap - g_TableCapacity));
        g_TableCapacity = newCap;
    }
    int i = g_TableHint;
    // Goes round once from the hint, wrapping at the end of the table.
    for (int n = 0; n < g_TableCapacity; n++, i = (i + 1) % g_TableCapacity) {
        if (!g_Table[i]) {
            g_Table[i] = obj;
            g_TableCount++;
            g_TableHint = i;
            return i;
        }
    }
    return -1;
}

void ObjectTable_Remove(int index) {
    // An index of -1, as a released object has, is ignored.
    if (index < 0 || index >= g_TableCapacity || !g_Table[index]) return;
    g_Table[index] = nullptr;
    g_TableCount--;
    // The freed entry becomes the hint, so the next add finds it at the first try.
    g_TableHint = index;
}

int ObjectTable_Capacity() { return g_TableCapacity; }
int ObjectTable_Count() { return g_TableCount; }
VXObjectBase* ObjectTable_Get(int index) {
    return index >= 0 && index < g_TableCapacity ? g_Table[index] : nullptr;
}

// ---- VXObjectBase ----------------------------------------------------------

namespace {
// Installed from the objects' own file: a program that holds an object has
// linked it, so its objects always reach the built-ins as numbers.
const ServiceInstaller s_vxObjectBaseServices([] { g_BuiltinArgServices.objectToNumber = JS_ToNumber; });
}  // namespace

VXObjectBase::VXObjectBase(int count, ValueKind defaultKind)
    : slot_count(count), slot_capacity(count), default_kind(defaultKind) {}

// The prototype belongs to no single object, so the link is dropped and not freed.
VXObjectBase::~VXObjectBase() {
    FreeAllSlots();
    delete named_variables;
    named_variables = nullptr;
    prototype = nullptr;
    slot_count = 0;
}

// A missing index is created with the default kind, so even a read adds a cell. The map stores
// pointers to cells, so a returned cell stays where it is when the map grows.
ScriptValue* VXObjectBase::GetHashedSlot(int index) {
    if (!slot_map) slot_map = SlotMap::Create(8);
    if (ScriptValue* cell = slot_map->Find(index)) return cell;
    ScriptValue* cell = ValueCellPool_Alloc(default_kind);
    slot_map->Insert(index, cell);
    return cell;
}

void VXObjectBase::FreeAllSlots() {
    if (slots) {
        // Walks slot_capacity, not slot_count, so values beyond the current count are released as
        // well.
        for (int i = 0; i < slot_capacity; i++) ReleaseValue(&slots[i]);
        MemFree(slots);
        slots = nullptr;
    }
    if (slot_map) {
        slot_map->ForEach([](int, ScriptValue* cell) {
            // The value must be released before the cell goes back, because the pool overwrites
            // the payload with its chain link.
            ReleaseValue(cell);
            ValueCellPool_Free(cell);
        });
        SlotMap::Destroy(slot_map);
        slot_map = nullptr;
    }
}

// Replaces the hashed slots instead of merging them: a source without a map leaves this object
// without one too.
void VXObjectBase::CopyHashedSlotsFrom(const VXObjectBase* source) {
    if (slot_map) {
        slot_map->ForEach([](int, ScriptValue* cell) {
            ReleaseValue(cell);
            ValueCellPool_Free(cell);
        });
        SlotMap::Destroy(slot_map);
        slot_map = nullptr;
    }
    if (!source->slot_map) return;
    slot_map = SlotMap::Create(8);
    source->slot_map->ForEach([this](int key, ScriptValue* from) {
        // The copy gets cells of its own, since FreeAllSlots returns a map's cells to the pool and
        // a shared cell would be returned twice.
        ScriptValue* cell = ValueCellPool_Alloc(ValueKind::Undefined);
        ScriptValue_Assign(cell, from);
        slot_map->Insert(key, cell);
    });
}

// Looks for a numbered slot first and falls back to the named list, which is made on first use.
// The global object has its own index lookup. An index at or past slot_count is treated as a name.
ScriptValue* VXObjectBase::FindOrAddVariable(const char* name) {
    bool global = this == static_cast<VXObjectBase*>(GlobalVariablesObject);
    int index = global ? Variable_FindGlobalIndex(name) : Variable_FindInstanceSlot(name);
    if (index >= 0 && index < slot_count) return GetSlot(index);
    if (!named_variables) named_variables = new CVariableList();
    return &named_variables->FindOrAddName(name)->value;
}

// The slot a named property is stored into, its old value released; null
// when the object takes no new properties.
static ScriptValue* PropertySlot(VXObjectBase* obj, const char* name) {
    if (!obj->IsExtensible()) return nullptr;
    ScriptValue* slot = obj->FindOrAddVariable(name);
    ScriptValue_Free(slot);
    return slot;
}

void VXObjectBase::AddObjectProperty(const char* name, VXObjectBase* value, uint32_t propertyFlags) {
    if (ScriptValue* v = PropertySlot(this, name)) {
        // Stores the pointer itself; the object is not copied.
        v->obj = value;
        v->kind = ValueKind::Object;
        v->flags = propertyFlags;
    }
}

void VXObjectBase::AddBoolProperty(const char* name, bool value, uint32_t propertyFlags) {
    if (ScriptValue* v = PropertySlot(this, name)) {
        ScriptValue_InitBool(v, value);
        v->flags = propertyFlags;
    }
}

void VXObjectBase::AddIntProperty(const char* name, int64_t value, uint32_t propertyFlags) {
    // Integers are kept as doubles, exact up to 2 to the power 53: 9007199254740993 is stored as
    // 9007199254740992.
    AddRealProperty(name, (double)value, propertyFlags);
}

void VXObjectBase::AddRealProperty(const char* name, double value, uint32_t propertyFlags) {
    if (ScriptValue* v = PropertySlot(this, name)) {
        ScriptValue_InitReal(v, value);
        v->flags = propertyFlags;
    }
}

void VXObjectBase::AddStringProperty(const char* name, const char* value, uint32_t propertyFlags) {
    if (ScriptValue* v = PropertySlot(this, name)) {
        ScriptValue_InitString(v, value);
        v->flags = propertyFlags;
    }
}

void VXObjectBase::AddPointerProperty(const char* name, void* value, uint32_t propertyFlags) {
    if (ScriptValue* v = PropertySlot(this, name)) {
        ScriptValue_InitPointer(v, value);
        v->flags = propertyFlags;
    }
}

void VXObjectBase::AddValueProperty(const char* name, const ScriptValue* value, uint32_t propertyFlags) {
    // PropertySlot is not used here because it frees the old value first, which would destroy
    // value when it points at that same slot.
    if (!IsExtensible()) return;
    // Assign leaves a value given its own slot as it is.
    ScriptValue* v = FindOrAddVariable(name);
    ScriptValue_Assign(v, value);
    v->flags = propertyFlags;
}

// Copies named variables and hashed slots; flat slots, prototype and flags stay as they are. A
// null source changes nothing.
void VXObjectBase::CopyPropertiesFrom(const VXObjectBase* source) {
    if (!source) return;
    if (source->named_variables) {
        if (!named_variables) named_variables = new CVariableList();
        named_variables->CopyFrom(*source->named_variables);
    }
    CopyHashedSlotsFrom(source);
}

VXObjectBase* VXObjectBase_New(int count, ValueKind defaultKind, bool withFlatSlots) {
    VXObjectBase* obj = g_ObjectPool;
    // A pooled object comes back without slots and with capacity 0, as VXObjectBase_Release left
    // it, so a positive count enters the growth branch.
    if (obj) {
        g_ObjectPool = obj->pool_next;
        obj->pool_next = nullptr;
        if (obj->slot_capacity < count) {
            obj->slot_capacity = count;
            if (withFlatSlots) obj->slots = (ScriptValue*)MemRealloc(obj->slots, sizeof(ScriptValue) * count);
        }
    } else {
        obj = new VXObjectBase(count, defaultKind);
        if (withFlatSlots && count > 0) obj->slots = (ScriptValue*)MemAlloc(sizeof(ScriptValue) * count);
    }
    obj->slot_count = count;
    obj->default_kind = defaultKind;
    // A pooled object still has its last user's values in these fields, so they are set for both
    // paths.
    obj->object_kind = 0;
    obj->flags = 1;
    obj->native_hook = nullptr;
    obj->class_name = nullptr;
    if (obj->slots && defaultKind != ValueKind::Undefined)
        for (int i = 0; i < count; i++) obj->slots[i].kind = defaultKind;
    obj->table_index = ObjectTable_Add(obj);
    return obj;
}

// The object is emptied and pooled, not deleted. It must be released once, as a second release
// would link it to itself in the pool.
void VXObjectBase_Release(VXObjectBase* obj) {
    ObjectTable_Remove(obj->table_index);
    obj->table_index = -1;
    obj->FreeAllSlots();
    // The list object stays attached for the next user; its variables are cleared.
    if (obj->named_variables) obj->named_variables->Clear();
    obj->slot_count = 0;
    obj->slot_capacity = 0;
    obj->prototype = nullptr;
    obj->chain_next = nullptr;
    obj->pool_next = g_ObjectPool;
    g_ObjectPool = obj;
}

// ---- Collector tracing -----------------------------------------------------
// Tracing keeps its own stack of objects still to scan, not the C stack: a
// script's linked list of a million nodes must not overflow it.

namespace {
// An object whose gc_pass is at least this number has been reached in the current pass.
uint32_t g_GcPass = 0;
VXObjectBase** g_TraceStack = nullptr;
int g_TraceDepth = 0;
int g_TraceCapacity = 0;
// Nesting of engine arrays deeper than this is not followed.
constexpr int kTraceArrayDepth = 16;

void ReachObject(VXObjectBase* obj, uint8_t* reach, int length) {
    if (!obj || obj->gc_pass >= g_GcPass) return;
    // Marked before it is pushed, so a cycle or a second reference does not push the object again
    // in this pass.
    obj->gc_pass = g_GcPass;
    // reach has one byte per table index up to length; objects outside that range are still
    // scanned for what they refer to.
    if (obj->table_index >= 0 && obj->table_index < length) reach[obj->table_index] = 1;
    if (g_TraceDepth == g_TraceCapacity) {
        g_TraceCapacity = g_TraceCapacity ? g_TraceCapacity * 2 : 1024;
        g_TraceStack = (VXObjectBase**)MemRealloc(g_TraceStack, sizeof(VXObjectBase*) * g_TraceCapacity);
    }
    g_TraceStack[g_TraceDepth++] = obj;
}

// Objects are only pushed for later, but nested arrays are followed by recursion, which
// kTraceArrayDepth bounds.
void ReachValue(const ScriptValue* v, uint8_t* reach, int length, int arrayDepth) {
    switch (v->kind) {
    case ValueKind::Object:
    case ValueKind::Accessor: ReachObject(v->obj, reach, length); break;
    case ValueKind::Array: {
        // visitStamp marks an array on the path being walked, as the text
        // conversion marks it.
        ScriptArray* a = v->arr;
        // A nonzero stamp means the array contains itself somewhere on this path, and following it
        // again would not end.
        if (!a || a->visitStamp != 0 || arrayDepth >= kTraceArrayDepth) break;
        a->visitStamp = 1;
        for (int r = 0; r < a->rowCount; r++) {
            const ArrayRow& row = a->rows[r];
            for (int i = 0; i < row.length; i++) ReachValue(&row.values[i], reach, length, arrayDepth + 1);
        }
        // Cleared on the way out, so the same array can be walked again when another path leads to
        // it.
        a->visitStamp = 0;
        break;
    }
    default: break;
    }
}

// Hands on what one object refers to, without descending into other objects; the caller's loop
// takes them from the stack.
void ScanObject(VXObjectBase* obj, uint8_t* reach, int length) {
    ReachObject(obj->prototype, reach, length);
    // A scope's outer scopes live as long as the scope does.
    ReachObject(obj->chain_next, reach, length);
    if (obj->slot_map)
        obj->slot_map->ForEach([&](int, ScriptValue* cell) { ReachValue(cell, reach, length, 0); });
    if (obj->named_variables)
        for (CVariableNode* n = obj->named_variables->head; n; n = n->listNext) {
            // Keys are script values as well and may themselves refer to objects.
            ReachValue(&n->key, reach, length, 0);
            ReachValue(&n->value, reach, length, 0);
        }
    if (obj->slots)
        for (int i = 0; i < obj->slot_count; i++) ReachValue(&obj->slots[i], reach, length, 0);
}
}  // namespace

// Makes earlier marks out of date by raising the number, so no walk is needed to clear them. Start
// a pass before tracing its roots.
void ObjectTable_NewGcPass() { g_GcPass++; }

void VXObjectBase::TraceReachable(uint8_t* reach, int length) {
    // Draining stops at the depth found on entry, so entries already on the stack are left to
    // whoever pushed them.
    const int floor = g_TraceDepth;
    ReachObject(this, reach, length);
    while (g_TraceDepth > floor) ScanObject(g_TraceStack[--g_TraceDepth], reach, length);
}

// The same trace for a root held in a value; a value that is neither object, accessor nor array
// pushes nothing.
void ScriptValue_TraceReachable(const ScriptValue* value, uint8_t* reach, int length) {
    const int floor = g_TraceDepth;
    ReachValue(value, reach, length, 0);
    while (g_TraceDepth > floor) ScanObject(g_TraceStack[--g_TraceDepth], reach, length);
}
