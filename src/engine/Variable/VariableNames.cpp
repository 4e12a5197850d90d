/*
 * Maps variable names to ids and back, where a user variable's id is its table slot plus
 * VARIABLE_ID_USER_BASE. Names live either in one flat table that grows as names are asked for, or
 * in separate global, instance and per-code local tables; Variable_InitNameTables switches the
 * reverse look-up to the scoped ones. Each table owns copies of its names and the hash maps only
 * point at those copies, so a copy has to outlive the maps that use it. Variable_FreeNames empties
 * everything and returns to the flat mode.
 */
#include "Variable/VariableNames.h"

#include <cstring>

#include "Code/BuiltinTable.h"
#include "Platform/CProbeMap.h"
#include "Platform/LittleEndian.h"
#include "Platform/MemoryManager.h"
#include "Variable/BuiltinVar.h"

namespace {

const char kUnknown[] = "<unknown variable>";

// A growable array of owned names; empty slots are null. A name replaced
// at its slot is retired, not freed: a name map may still hold its pointer.
struct NameTable {
    char** names = nullptr;
    // One past the highest slot ever filled, so slots below it can still be null; capacity counts
    // the allocated slots.
    int32_t used = 0;
    int32_t capacity = 0;
    char** retired = nullptr;
    int32_t retiredCount = 0;
    // Each name's first slot, for the thousands of look-ups of every game
    // start; its keys view the table's own copies. Remade after a name is
    // replaced.
    CProbeMap* firstSlot = nullptr;
    bool firstSlotStale = false;

    void Reserve(int32_t n) {
        if (n <= capacity) return;
        names = static_cast<char**>(MemRealloc(names, sizeof(char*) * static_cast<size_t>(n)));
        for (int32_t i = capacity; i < n; ++i) names[i] = nullptr;
        capacity = n;
    }
    // Stores a copy at the slot, raising the used length; returns the copy.
    char* Put(int32_t slot, const char* name) {
        // Grows to at least double, or straight to the slot when that is further: with capacity 4,
        // slot 4 gives 8 and slot 10 gives 11.
        if (slot >= capacity) Reserve(slot + 1 > capacity * 2 ? slot + 1 : capacity * 2);
        if (names[slot]) {
            retired = static_cast<char**>(MemRealloc(retired, sizeof(char*) * static_cast<size_t>(retiredCount + 1)));
            retired[retiredCount++] = names[slot];
            // The map still has the old name as a key for this slot, so it is not patched here;
            // the next Find builds it again.
            firstSlotStale = true;
        }
        names[slot] = String_Duplicate(name);
        if (used < slot + 1) used = slot + 1;
        // A name stored at a second slot keeps the lower one: first at 5 and then at 2 answers 2,
        // but first at 2 and then at 5 stays 2.
        if (firstSlot && !firstSlotStale) {
            int32_t* at = firstSlot->Find(names[slot]);
            if (!at) firstSlot->Insert(names[slot], slot);
            else if (slot < *at) *at = slot;
        }
        return names[slot];
    }
    // Gaps come from names put at chosen slots: with slots 0 and 2 filled this gives 1, and
    // without a gap it gives the slot after the last.
    int32_t FirstFree() const {
        for (int32_t i = 0; i < used; ++i)
            if (!names[i]) return i;
        return used;
    }
    int32_t Find(const char* name) {
        if (!firstSlot || firstSlotStale) {
            delete firstSlot;
            firstSlot = new CProbeMap;
            // Walking down makes the lowest slot the last one inserted for a repeated name, which
            // matches what Put keeps up to date.
            for (int32_t i = used - 1; i >= 0; --i)
                if (names[i]) firstSlot->Insert(names[i], i);
            firstSlotStale = false;
        }
        const int32_t* at = firstSlot->Find(name);
        return at ? *at : -1;
    }
    const char* At(int32_t n) const { return (n >= 0 && n < used && names[n]) ? names[n] : nullptr; }
    void Free() {
        // Slots from used up to capacity are null, because Reserve clears what it adds.
        for (int32_t i = 0; i < capacity; ++i)
            if (names[i]) MemFree(names[i]);
        if (names) MemFree(names);
        for (int32_t i = 0; i < retiredCount; ++i) MemFree(retired[i]);
        if (retired) MemFree(retired);
        delete firstSlot;
        *this = NameTable{};
    }
};

struct LocalNames {
    char* codeName;
    int32_t count;
    char** names;
};

NameTable flatNames;
NameTable globalNames;
NameTable instanceNames;
CProbeMap* instanceMap = nullptr;  // instance name -> slot; keys are the table's copies
bool scopedTables = false;
LocalNames* locals = nullptr;
int32_t localCount = 0;

// Takes partly built lists too: count is the number of entries begun, and each entry's own count
// covers just the names stored in it.
void FreeLocals(LocalNames* list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t j = 0; j < list[i].count; ++j) MemFree(list[i].names[j]);
        if (list[i].names) MemFree(list[i].names);
        MemFree(list[i].codeName);
    }
    if (list) MemFree(list);
}

const LocalNames* FindLocals(const char* codeName) {
    if (!codeName) return nullptr;
    for (int32_t i = 0; i < localCount; ++i)
        if (std::strcmp(locals[i].codeName, codeName) == 0) return &locals[i];
    return nullptr;
}

int32_t AddInstanceName(int32_t slot, const char* name) {
    char* copy = instanceNames.Put(slot, name);
    // The map keeps its key pointer: give it the table's copy, which lives as
    // long as the map, not the caller's text.
    if (!instanceMap) instanceMap = new CProbeMap(128);
    instanceMap->Insert(copy, slot);
    return slot;
}

// Reads the little-endian u32 at `offset` when it fits.
bool ReadU32(const uint8_t* data, size_t size, size_t offset, uint32_t* out) {
    // Testing the offset first keeps the unsigned subtraction from wrapping. With size 10, offset
    // 6 is the last that fits.
    if (offset > size || size - offset < 4) return false;
    *out = LittleEndian_Read32(data + offset);
    return true;
}

// A copy of the length-prefixed text at `offset`, or null when it does not fit.
char* ReadName(const uint8_t* data, size_t size, uint32_t offset) {
    uint32_t length;
    // The offset points at the first character and the length is the word before it: text at 20
    // has its length at 16. An offset below 4 would wrap around.
    if (offset < 4 || !ReadU32(data, size, offset - 4, &length)) return nullptr;
    if (offset > size || size - offset < length) return nullptr;
    // The length is widened before adding 1 for the terminator, which the data need not contain.
    char* name = static_cast<char*>(MemAllocNoZero(static_cast<size_t>(length) + 1));
    std::memcpy(name, data + offset, length);
    name[length] = 0;
    return name;
}

}  // namespace

// ---- Flat table ------------------------------------------------------------------------------

int32_t Variable_FindName(const char* name) {
    if (!name) return -1;
    int32_t n = flatNames.Find(name);
    return n < 0 ? -1 : VARIABLE_ID_USER_BASE + n;
}

int32_t Variable_FindOrAddName(const char* name) {
    if (!name) return -1;
    int32_t id = Variable_FindName(name);
    if (id >= 0) return id;
    // Names are only ever appended here, so the flat table has no gaps and ids follow the order of
    // first use.
    int32_t n = flatNames.used;
    flatNames.Put(n, name);
    return VARIABLE_ID_USER_BASE + n;
}

// Built-in names win over user names and are never added to the flat table. A null name falls
// through to -1.
int32_t Variable_GetId(const char* name) {
    int32_t builtin = name ? BuiltinVar_Find(name) : -1;
    return builtin >= 0 ? builtin : Variable_FindOrAddName(name);
}

// ---- Scoped tables ----------------------------------------------------------------------------

void Variable_InitNameTables(int32_t globalCount, int32_t instanceCount) {
    globalNames.Free();
    instanceNames.Free();
    delete instanceMap;
    instanceMap = new CProbeMap(128);
    // Reserving allocates slots without raising used, so the name counts stay 0 until names are
    // added.
    globalNames.Reserve(globalCount > 0 ? globalCount : 0);
    instanceNames.Reserve(instanceCount > 0 ? instanceCount : 0);
    scopedTables = true;
}

int32_t Variable_AddName(const char* name, int32_t scope, int32_t slot) {
    // Built-in variables have fixed ids, so the slot is ignored for them, even a negative one.
    if (scope == VARIABLE_SCOPE_BUILTIN) return name ? BuiltinVar_Find(name) : -1;
    if (slot < 0 || !name) return -1;
    if (scope == VARIABLE_SCOPE_GLOBAL) globalNames.Put(slot, name);
    else if (scope == VARIABLE_SCOPE_SELF) AddInstanceName(slot, name);
    // Scopes other than global and self store no name but still get the id of their slot.
    return slot + VARIABLE_ID_USER_BASE;
}

// The list is a count, then for each code entry its number of locals and code name offset,
// followed by an 8-byte record per local. The new lists are built aside and replace the current
// ones only when everything was read, so a failure leaves the old names in place.
bool Variable_LoadLocalNames(const uint8_t* data, size_t size, size_t listOffset) {
    uint32_t count;
    if (!data || !ReadU32(data, size, listOffset, &count)) return false;
    size_t at = listOffset + 4;
    // Every entry takes at least 8 bytes: a count beyond that is malformed.
    if (count > (size - at) / 8) return false;

    LocalNames* list = static_cast<LocalNames*>(MemAlloc(sizeof(LocalNames) * (count ? count : 1)));
    int32_t built = 0;
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; ++i) {
        uint32_t localsHere, codeNameOffset;
        ok = ReadU32(data, size, at, &localsHere) && ReadU32(data, size, at + 4, &codeNameOffset);
        at += 8;
        // Both words were read, so at is within size here and the subtraction cannot wrap. The
        // bound also limits the allocation below to what the data could hold.
        if (ok) ok = localsHere <= (size - at) / 8;
        char* codeName = ok ? ReadName(data, size, codeNameOffset) : nullptr;
        if (!codeName) {
            ok = false;
            break;
        }
        // Counted as built before its locals are read, so that a failure further on frees this
        // entry as well.
        LocalNames& entry = list[built++];
        entry.codeName = codeName;
        // Rises with each stored name, so FreeLocals never touches a slot that was not filled.
        entry.count = 0;
        entry.names = localsHere ? static_cast<char**>(MemAlloc(sizeof(char*) * localsHere)) : nullptr;
        for (uint32_t j = 0; j < localsHere && ok; ++j) {
            uint32_t nameOffset;
            // The local index word is not read: a local's index is its position.
            ok = ReadU32(data, size, at + 4, &nameOffset);
            at += 8;
            char* name = ok ? ReadName(data, size, nameOffset) : nullptr;
            if (!name) ok = false;
            else entry.names[entry.count++] = name;
        }
    }
    if (!ok) {
        FreeLocals(list, built);
        return false;
    }
    FreeLocals(locals, localCount);
    locals = list;
    localCount = built;
    return true;
}

int32_t Variable_FindGlobalIndex(const char* name) { return name ? globalNames.Find(name) : -1; }

int32_t Variable_FindInstanceSlot(const char* name) {
    if (!name || !instanceMap) return -1;
    const int32_t* slot = instanceMap->Find(name);
    return slot ? *slot : -1;
}

int32_t Variable_FindSlotInScope(bool globalNames_, const char* name) {
    return globalNames_ ? Variable_FindGlobalIndex(name) : Variable_FindInstanceSlot(name);
}

// Gives a bare slot, not an id, and fills the first gap in the chosen table before extending it.
int32_t Variable_FindOrAddSlotInScope(bool globalNames_, const char* name) {
    if (!name) return -1;
    int32_t slot = Variable_FindSlotInScope(globalNames_, name);
    if (slot >= 0) return slot;
    if (globalNames_) {
        slot = globalNames.FirstFree();
        globalNames.Put(slot, name);
        return slot;
    }
    return AddInstanceName(instanceNames.FirstFree(), name);
}

// Searches built-ins, then instance names, globals and the running code's locals. The id does not
// tell which table matched: slot 3 gives the same id in all three user tables.
int32_t Variable_FindAnyId(const char* name, const char* runningCodeName) {
    if (!name) return -1;
    int32_t builtin = BuiltinVar_Find(name);
    if (builtin >= 0) return builtin;
    int32_t slot = Variable_FindInstanceSlot(name);
    if (slot >= 0) return VARIABLE_ID_USER_BASE + slot;
    slot = Variable_FindGlobalIndex(name);
    if (slot >= 0) return VARIABLE_ID_USER_BASE + slot;
    if (const LocalNames* l = FindLocals(runningCodeName)) {
        for (int32_t i = 0; i < l->count; ++i)
            if (std::strcmp(l->names[i], name) == 0) return VARIABLE_ID_USER_BASE + i;
    }
    return -1;
}

// Both counts are one past the highest filled slot, so the name at a slot below them can be null.
int32_t Variable_InstanceNameCount() { return instanceNames.used; }
int32_t Variable_GlobalNameCount() { return globalNames.used; }
const char* Variable_GlobalNameAt(int32_t slot) { return globalNames.At(slot); }
const char* Variable_InstanceNameAt(int32_t slot) { return instanceNames.At(slot); }
int32_t Variable_LocalListCount() { return localCount; }
const char* Variable_LocalListCode(int32_t list) {
    return list >= 0 && list < localCount ? locals[list].codeName : nullptr;
}
int32_t Variable_LocalListLength(int32_t list) { return list >= 0 && list < localCount ? locals[list].count : 0; }
const char* Variable_LocalListName(int32_t list, int32_t index) {
    if (list < 0 || list >= localCount || index < 0 || index >= locals[list].count) return nullptr;
    return locals[list].names[index];
}

// ---- Names for messages ---------------------------------------------------------------------

const char* Variable_NameOfScopedId(const char* codeName, int32_t scope, int32_t id) {
    // Negative for ids below the user base; At turns that into null, and the scoped branch is
    // skipped.
    const int32_t n = id - VARIABLE_ID_USER_BASE;
    const char* name = nullptr;
    if (!scopedTables) {
        name = flatNames.At(n);
    } else if (n >= 0) {
        if (scope == VARIABLE_SCOPE_GLOBAL) {
            name = globalNames.At(n);
        } else if (scope == VARIABLE_SCOPE_LOCAL || scope == VARIABLE_SCOPE_LOCAL_B) {
            const LocalNames* l = FindLocals(codeName);
            if (l && n < l->count) name = l->names[n];
        } else if (scope == VARIABLE_SCOPE_SELF || scope == VARIABLE_SCOPE_INSTANCE_A ||
                   scope == VARIABLE_SCOPE_INSTANCE_B || scope > VARIABLE_ID_USER_BASE) {
            name = instanceNames.At(n);
        }
    }
    return name ? name : kUnknown;
}

// The scope and code name matter only for user ids, since built-in ids are the ones below
// VARIABLE_ID_USER_BASE.
const char* Variable_GetName(const char* codeName, int32_t scope, int32_t id) {
    if (id < VARIABLE_ID_USER_BASE) return BuiltinVar_GetName(id);
    return Variable_NameOfScopedId(codeName, scope, id);
}

void Variable_FreeNames() {
    flatNames.Free();
    globalNames.Free();
    instanceNames.Free();
    delete instanceMap;
    instanceMap = nullptr;
    FreeLocals(locals, localCount);
    // Cleared because the next Variable_LoadLocalNames frees whatever these two still describe.
    locals = nullptr;
    localCount = 0;
    scopedTables = false;
}
