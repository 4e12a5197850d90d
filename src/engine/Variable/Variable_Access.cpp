/*
 * Reads, writes and deletes variables outside the running code's own instance: on the globals
 * object, along the scope chain, or on instances picked by a target number. A user id becomes a
 * slot by subtracting 100000, and in the scope lookups a slot without a value gives way to an
 * entry found by name. Variable_CreateGlobals has to run before a global can be stored, since it
 * makes the object that ScopeChain also starts from. Reads through a target take the first match,
 * while writes go to all matches. The globalvar flags are a separate byte array with its own setup
 * and release.
 */
#include "Variable/Variable_Access.h"

#include "Object/Instance_Class.h"
#include "Object/Instance_Husk.h"
#include "Object/Instance_Main.h"
#include "Object/Object_Main.h"
#include "Platform/MemoryManager.h"
#include "Code/Console.h"
#include "Code/Error.h"
#include "Platform/Timing.h"
#include "Code/BuiltinTable.h"
#include "Core/GameData.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Object.h"
#include "Variable/BuiltinVar.h"
#include "Variable/CVariableList.h"
#include "Variable/VariableNames.h"

CInstance* GlobalVariablesObject = nullptr;
VXObjectBase* ScopeChain = nullptr;
bool TargetNotFound = false;

namespace {
// The global count as it was asked for, which can be lower than the number of slots: counts of 50
// and 80 make 80 slots while this stays 50.
int g_GlobalCount = 0;
uint8_t* g_GlobalVarFlags = nullptr;
int g_GlobalVarFlagCount = 0;

inline bool Live(const CInstance* inst) { return inst && !inst->destroyed && !inst->deactivated; }

// The first of the running room's instances; null while no room runs.
CInstance* LiveHead() {
    InstanceList* live = RunningRoomInstances();
    return live ? live->head : nullptr;
}

// Whether an instance of the pending lists counts for the object index:
// exactly that object, or (withDescendants) one that descends from it.
inline bool Matches(const CInstance* inst, int objectIndex, bool withDescendants) {
    if (inst->object_index == objectIndex) return true;
    // The test of inst->object keeps an instance without a class from being asked for its
    // ancestors.
    return withDescendants && inst->object && inst->object->HasAncestor(objectIndex);
}

// Visits the live instances an object index names: its instances with the
// descendants', then those that changed object or activation this phase.
// Stops when fn returns false.
template <class F>
void ForObjectInstances(int objectIndex, bool withDescendants, bool visitActivation, F&& fn) {
    // withDescendants has no effect on this first walk; it only decides what matches in the two
    // pending lists below. The next node is read after fn returns, so fn must leave the current
    // node in place.
    if (CObjectClass* obj = Object_Get(objectIndex))
        for (ObjectInstanceNode* n = obj->all_instances.head; n; n = n->next)
            if (Live(n->instance) && !fn(n->instance)) return;
    for (int i = 0; i < ChangedObjectList.count; i++) {
        CInstance* inst = ChangedObjectList.items[i];
        if (Live(inst) && Matches(inst, objectIndex, withDescendants) && !fn(inst)) return;
    }
    // Passing false leaves out the instances in ActivationList, as Variable_SetSlotOfTarget does.
    if (!visitActivation) return;
    for (int i = 0; i < ActivationList.count; i++) {
        CInstance* inst = ActivationList.items[i];
        if (Live(inst) && Matches(inst, objectIndex, withDescendants) && !fn(inst)) return;
    }
}

CInstance* FirstActive() {
    for (CInstance* inst = LiveHead(); inst; inst = inst->next)
        if (Live(inst)) return inst;
    return nullptr;
}

// The instance of an id, unless destroyed (a deactivated one counts).
CInstance* ById(int id) {
    CInstance* inst = Instance_FindById(id);
    return inst && !inst->destroyed ? inst : nullptr;
}
}  // namespace

void Variable_CreateGlobals(int globalCount, int instanceCount) {
    // An earlier globals object is released first, so a second call replaces it instead of leaking
    // it.
    Variable_FreeGlobals();
    g_GlobalCount = globalCount;
    int count = globalCount > instanceCount ? globalCount : instanceCount;
    GlobalVariablesObject = new CInstance(0, 0, 0, -1, false);
    GlobalVariablesObject->slot_count = GlobalVariablesObject->slot_capacity = count;
    if (count > 0) {
        GlobalVariablesObject->slots = (ScriptValue*)MemAlloc(sizeof(ScriptValue) * count);
        // The slots come from raw memory with no constructor run, so each kind is set by hand.
        // Flags are not written here; the first write through Variable_SetGlobal gives the slot
        // its flags.
        for (int i = 0; i < count; i++) GlobalVariablesObject->slots[i].kind = ValueKind::Unset;
    }
    // The global object starts with an empty list: the built-in instance
    // variables' accessors an instance gets mean nothing on it.
    if (GameData_State().scriptObjectMode) {
        delete GlobalVariablesObject->named_variables;
        GlobalVariablesObject->named_variables = new CVariableList();
    }
    // The chain begins with a single link, and the null chain_next is what ends the loops over the
    // scopes.
    ScopeChain = GlobalVariablesObject;
    ScopeChain->chain_next = nullptr;
}

void Variable_FreeGlobals() {
    // ScopeChain starts out pointing at this same object, so both pointers are cleared together.
    // Afterwards GlobalSlot yields null and the scope loops have nothing to walk.
    Instance_Free(GlobalVariablesObject);
    GlobalVariablesObject = nullptr;
    ScopeChain = nullptr;
    g_GlobalCount = 0;
}

int Variable_GlobalCount() { return g_GlobalCount; }

static ScriptValue* GlobalSlot(int id) {
    CInstance* g = GlobalVariablesObject;
    // Id 100003 is slot 3. A built-in id such as 42 gives a negative slot and so null, as does a
    // slot at or past the capacity.
    int slot = id - 100000;
    if (!g || slot < 0 || slot >= g->slot_capacity) return nullptr;
    return g->GetSlot(slot);
}

// A method object for a built-in function's name: a new object whose
// "[[Call_Cpp]]" is the function. False when the name is no built-in.
static bool BuiltinMethodObject(const char* name, ScriptValue* out) {
    int32_t id;
    // The range test guards the BuiltinTable access below. The old value of out is freed only once
    // the name is known to be a built-in, so a false return leaves it as it was.
    if (!Builtin_FindCallableId(name, &id) || id < 0 || id >= BuiltinCount) return false;
    ScriptValue_Free(out);
    ScriptValue_MakeNewObject(out);
    out->obj->AddPointerProperty("[[Call_Cpp]]", reinterpret_cast<void*>(BuiltinTable[id].function), 0);
    return true;
}

bool Variable_GetGlobal(int id, int32_t index, ScriptValue* out) {
    ScriptValue* slot = GlobalSlot(id);
    const bool found = slot && ScriptValue_GetIndexed(out, slot, index);
    // A slot that holds a value settles the read, even when the indexed read failed. The lookups
    // by name are for a missing or unset slot in script-object mode.
    if ((slot && slot->kind != ValueKind::Unset) || !GameData_State().scriptObjectMode) return found;
    const char* name = Variable_GetName(nullptr, VARIABLE_SCOPE_GLOBAL, id);
    if (CVariableList* list = GlobalVariablesObject ? GlobalVariablesObject->named_variables : nullptr)
        if (CVariableNode* node = list->FindByName(name))
            if (node->value.kind != ValueKind::Unset) {
                // The whole value is copied; index plays no part for a named entry.
                JS_CopyValue(out, &node->value);
                return true;
            }
    return BuiltinMethodObject(name, out) || found;
}

namespace {
// Where a scope object keeps a variable: its slot id - 100000 when that
// holds a value, else a named entry that is not unset; null when it has
// none. `node` is set for a named entry.
ScriptValue* ScopeVariable(VXObjectBase* scope, int id, const char* name, CVariableNode** node) {
    *node = nullptr;
    const int slot = id - VARIABLE_ID_USER_BASE;
    if (scope->slot_count > 0 && slot >= 0 && slot < scope->slot_count) {
        // Slots sit either in an array or in a slot map, and the array wins when there is one. An
        // unset slot does not end the search but falls through to the named list.
        ScriptValue* v = scope->slots ? &scope->slots[slot] : (scope->slot_map ? scope->slot_map->Find(slot) : nullptr);
        if (v && v->kind != ValueKind::Unset) return v;
    }
    if (!scope->named_variables) return nullptr;
    CVariableNode* n = scope->named_variables->FindByName(name);
    // An unset named entry counts as absent, so the callers go on to the next scope.
    if (!n || n->value.kind == ValueKind::Unset) return nullptr;
    *node = n;
    return &n->value;
}

// Reading, writing and deleting all take the name from here with the same scope code, so the three
// look for the same entry on each object of the chain.
const char* ScopeName(int id) { return Variable_GetName(nullptr, VARIABLE_SCOPE_INSTANCE_A, id); }
}  // namespace

bool Variable_GetInScope(int id, int32_t index, ScriptValue* out) {
    JS_SetUnset(out);
    const char* name = ScopeName(id);
    for (VXObjectBase* scope = ScopeChain; scope; scope = scope->chain_next) {
        CVariableNode* node;
        ScriptValue* v = ScopeVariable(scope, id, name, &node);
        if (!v) continue;
        if (JS_IsAccessorPair(v)) {
            // The getter works from a copy of the pair, so it does not depend on the variable
            // staying unchanged during the call. It is given the scope that holds the accessor,
            // and index is not used.
            ScriptValue pair = *v;
            ScriptValue_SetUndefined(out);
            JS_CallGetter(scope, out, &pair);
            return true;
        }
        return ScriptValue_GetIndexed(out, v, index);
    }
    return BuiltinMethodObject(name, out);
}

void Variable_SetInScope(int id, int32_t index, const ScriptValue* value) {
    if (!ScopeChain) return;
    const char* name = ScopeName(id);
    VXObjectBase* owner = ScopeChain;
    ScriptValue* target = nullptr;
    // The search stops at the first scope that has the variable. If none has it, owner is still
    // the head of the chain, which then receives the new variable.
    for (VXObjectBase* scope = ScopeChain; scope && !target; scope = scope->chain_next) {
        CVariableNode* node;
        if ((target = ScopeVariable(scope, id, name, &node))) owner = scope;
    }
    if (!target) {
        const int slot = id - VARIABLE_ID_USER_BASE;
        // With 80 slots on the head, id 100005 goes to slot 5, while id 100090 would be slot 90
        // and is stored by name instead.
        if (owner->slot_count > 0 && slot >= 0 && slot < owner->slot_count) {
            target = owner->GetSlot(slot);
        } else {
            target = JS_NamedPropertyForWrite(owner, name, ValueKind::Unset);
        }
    }
    if (JS_IsAccessorPair(target)) {
        const ScriptValue pair = *target;
        JS_CallSetter(owner, value, &pair);
        return;
    }
    const bool wasUnset = target->kind == ValueKind::Unset;
    // The flags are saved before the write and put back after it, so assigning a value does not
    // change whether an existing variable is configurable; a variable that was unset gets the
    // flags of a new one.
    const uint32_t flags = target->flags;
    ScriptValue_SetIndexed(target, value, index);
    target->flags = wasUnset ? VALUE_FLAGS_NEW_VARIABLE : flags;
}

bool Variable_DeleteInScope(int id, int32_t) {
    const char* name = ScopeName(id);
    for (VXObjectBase* scope = ScopeChain; scope; scope = scope->chain_next) {
        CVariableNode* node;
        ScriptValue* v = ScopeVariable(scope, id, name, &node);
        if (!v) continue;
        // A variable that is not configurable ends the search here, even if an outer scope has a
        // deletable one of the same name.
        if (!(v->flags & VALUE_FLAG_CONFIGURABLE)) return false;
        if (node) {
            scope->named_variables->Remove(node);  // frees the node
        } else {
            // A slot is addressed by its position, so it cannot be removed, only unset. Either way
            // a later read passes this scope and can find the same variable further out.
            JS_SetUnset(v);
        }
        return true;
    }
    return true;
}

void Variable_SetGlobal(int id, int32_t index, const ScriptValue* value) {
    ScriptValue* slot = GlobalSlot(id);
    // A write to an id without a slot is dropped silently; it does not go to the named list.
    if (!slot) return;
    bool wasUnset = slot->kind == ValueKind::Unset;
    uint32_t flags = slot->flags;
    ScriptValue_SetIndexed(slot, value, index);
    slot->flags = wasUnset ? 7 : flags;
}

// The instance a read through a target reads: the first active one for all
// (-3), the one with that id, or the first of the object's instances.
static CInstance* FirstOfTarget(int target, bool withDescendants) {
    // Stays null for negative targets other than -3, and when nothing matches.
    CInstance* found = nullptr;
    if (target == -3) {
        found = FirstActive();
    } else if (target >= 100000) {
        found = ById(target);
    } else if (target >= 0) {
        ForObjectInstances(target, withDescendants, true, [&](CInstance* inst) {
            found = inst;
            return false;
        });
    }
    return found;
}

bool Variable_GetOfTarget(int target, int id, int32_t index, ScriptValue* out) {
    // Cleared on each call, so after a false return the caller can tell a missing instance from a
    // variable that could not be read.
    TargetNotFound = false;
    CInstance* found = FirstOfTarget(target, true);
    if (!found) {
        TargetNotFound = true;
        return false;
    }
    return Variable_GetValue(found, id, index, out);
}

bool Variable_GetSlotOfTarget(int target, int slot, int32_t index, ScriptValue* out) {
    // Unlike Variable_GetOfTarget, this takes only exact object matches from the pending lists and
    // leaves TargetNotFound alone.
    CInstance* found = FirstOfTarget(target, false);
    if (!found || slot < 0) return false;
    return ScriptValue_GetIndexed(out, found->GetSlot(slot), index);
}

void Variable_SetOfTarget(int target, int id, int32_t index, const ScriptValue* value) {
    bool any = false;
    if (target == -3) {
        for (CInstance* inst = LiveHead(); inst; inst = inst->next)
            if (Live(inst)) {
                Variable_SetValue(inst, id, index, value);
                any = true;
            }
    } else if (target >= 100000) {
        if (CInstance* inst = ById(target)) {
            Variable_SetValue(inst, id, index, value);
            any = true;
        }
    } else if (target >= 0) {
        ForObjectInstances(target, true, true, [&](CInstance* inst) {
            Variable_SetValue(inst, id, index, value);
            any = true;
            return true;
        });
        // Object targets report their own error with the object's name and return, so the general
        // message at the end is left to -3 and instance ids.
        if (!any) {
            CObjectClass* obj = Object_Get(target);
            Error_Runtime("Unable to find any instance for object index '%d' name '%s'", target,
                          obj && obj->name ? obj->name : "(null)");
        }
        return;
    } else {
        return;
    }
    if (!any) Error_Runtime("Unable to find any instance for object index '%d'", target);
}

bool Variable_SetSlotOfTarget(int target, int slot, int32_t index, const ScriptValue* value) {
    // The result is true in all cases, also when the slot is negative or no instance received the
    // value; no error is raised.
    if (slot < 0) return true;
    if (target == -3) {
        for (CInstance* inst = LiveHead(); inst; inst = inst->next)
            if (Live(inst)) ScriptValue_SetIndexed(inst->GetSlot(slot), value, index);
    } else if (target >= 100000) {
        if (CInstance* inst = ById(target)) ScriptValue_SetIndexed(inst->GetSlot(slot), value, index);
    } else if (target >= 0) {
        ForObjectInstances(target, false, false, [&](CInstance* inst) {
            ScriptValue_SetIndexed(inst->GetSlot(slot), value, index);
            return true;
        });
    }
    return true;
}

const char* Object_NameOfTarget(int target) {
    if (target == -3) {
        CInstance* inst = FirstActive();
        if (!inst) {
            // Only the -3 case sets the flag; an unknown id or object just yields the placeholder
            // name.
            TargetNotFound = true;
            return "<unknown_object>";
        }
        return Object_GetName(inst->object_index);
    }
    if (target >= 100000) {
        CInstance* inst = ById(target);
        return inst ? Object_GetName(inst->object_index) : "<unknown_object>";
    }
    if (target >= 0 && Object_Exists(target)) return Object_GetName(target);
    return "<unknown_object>";
}

void Variable_InitGlobalVarFlags() {
    MemFree(g_GlobalVarFlags);
    // Covers the ids 100000 to 109999; Variable_IsGlobalVar answers false for an id beyond them.
    g_GlobalVarFlagCount = 10000;
    g_GlobalVarFlags = (uint8_t*)MemAlloc(g_GlobalVarFlagCount);
}

bool Variable_IsGlobalVar(int id) {
    // Takes an id, where Variable_GlobalVarFlag takes the slot itself: id 100012 and slot 12 ask
    // for the same flag.
    int slot = id - 100000;
    return slot >= 0 && slot < g_GlobalVarFlagCount && g_GlobalVarFlags[slot] != 0;
}

void Variable_FreeGlobalVarFlags() {
    MemFree(g_GlobalVarFlags);
    g_GlobalVarFlags = nullptr;
    // With the count at 0 the range tests fail before the null array could be read.
    g_GlobalVarFlagCount = 0;
}

int Variable_GlobalVarFlagCount() { return g_GlobalVarFlagCount; }

bool Variable_GlobalVarFlag(int slot) {
    return slot >= 0 && slot < g_GlobalVarFlagCount && g_GlobalVarFlags[slot] != 0;
}

void Variable_SetGlobalVarFlags(const uint8_t* flags, int count) {
    // The old array is freed before the new flags are read, so flags must not point into it.
    Variable_FreeGlobalVarFlags();
    if (count <= 0) return;
    g_GlobalVarFlags = (uint8_t*)MemAlloc((size_t)count);
    // Any nonzero byte is stored as 1, so an incoming 5 becomes 1.
    for (int i = 0; i < count; i++) g_GlobalVarFlags[i] = flags[i] ? 1 : 0;
    g_GlobalVarFlagCount = count;
}
