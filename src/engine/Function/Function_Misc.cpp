/*
 * Script built-ins for raising events by hand, printing debug text, alarms, variables by name and
 * the game speed, which Misc_RegisterFunctions enters in the built-in table. Access by name
 * follows one path: BuiltinVar_Find decides first whether the name is a built-in, then a numbered
 * slot is looked up, and the object's named list takes names that have no usable slot. The lookups
 * made for reading add no slot and no list, while the two setters may add both. The getters turn
 * an unset value into undefined before a script sees it. Both speed built-ins work on the shared
 * g_GameClock.
 */
#include "Function/Function_Misc.h"

#include <cstring>
#include <string>

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Code/ScriptTraceFrame.h"
#include "Code/ScriptValue.h"
#include "Core/RunFlags.h"
#include "Core/TimingSource.h"
#include "Debug/DebugLink.h"
#include "Function/Function_Date.h"
#include "Function/Function_External.h"
#include "Function/Function_Shorthand.h"
#include "IO/IO_Builtins.h"
#include "Object/Event.h"
#include "Object/InstanceIterator.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Platform/MemoryManager.h"
#include "Variable/BuiltinVar.h"
#include "Variable/CVariableList.h"
#include "Variable/VariableNames.h"
#include "Variable/Variable_Access.h"

// A string is printed straight from its own text, and other kinds are first written as text into a
// temporary buffer. Either way the text is passed as an argument to "%s", so a percent sign in a
// script's message is printed and not read as a format.
void Debug_ShowMessage(ScriptValue* value) {
    if (value->kind == ValueKind::String) {
        const char* text = ScriptValue_GetText(value);
        g_OutputConsole.Output("%s\n", text ? text : "");
        Debug_AddFrameEvent(1, "%s", text ? text : "");
        return;
    }
    // The buffer belongs to this call. It is freed only after both outputs have used buffer.start,
    // so an early return added between Init and Free would leak it.
    ValueTextBuffer buffer;
    ValueTextBuffer_Init(&buffer, 256);
    ScriptValue_ToText(&buffer, value);
    g_OutputConsole.Output("%s\n", buffer.start);
    Debug_AddFrameEvent(1, "%s", buffer.start);
    ValueTextBuffer_Free(&buffer);
}

namespace {

// ---- Events ----------------------------------------------------------------------------

BUILTIN(event_inherited) {
    (void)result;
    (void)argc;
    (void)args;
    Event_PerformInherited(self, other);
}
BUILTIN(event_perform) {
    (void)result;
    Event_Perform(self, other, Arg_GetInt32(argc, args, 0), Arg_GetInt32(argc, args, 1));
}
BUILTIN(event_user) {
    (void)result;
    Event_PerformUser(self, other, Arg_GetInt32(argc, args, 0));
}
BUILTIN(event_perform_object) {
    (void)result;
    Event_PerformChecked(self, other, Arg_GetInt32(argc, args, 0), Arg_GetInt32(argc, args, 1),
                         Arg_GetInt32(argc, args, 2));
}

// ---- Debugging ------------------------------------------------------------------------------

BUILTIN(show_debug_message) {
    (void)self;
    (void)other;
    (void)result;
    // A call without arguments prints nothing, because there is no args[0] to take.
    if (argc > 0) Debug_ShowMessage(&args[0]);
}
BUILTIN(show_debug_overlay) {
    (void)self;
    (void)other;
    (void)result;
    // Only the bit of value 2 changes and the other flags in the shared word stay: with the word
    // at 5, turning the overlay on gives 7 and turning it off gives 5 again.
    if (Arg_GetBool(argc, args, 0))
        DebugFlagWord |= 2;
    else
        DebugFlagWord &= ~2;
}
BUILTIN(debug_event) {
    (void)self;
    (void)other;
    (void)result;
    const char* text = Arg_GetString(argc, args, 0);
    // Without a text there is nothing to log, and strncmp below must not be given a null pointer.
    if (!text) return;
    EventLog_WriteRecord("%s", text);
    if (strncmp(text, "DumpMemory", 6) == 0) MemoryManager::DumpTotal();
    Debug_AddFrameEvent(1, "%s", text);
}

// One text per running frame from the innermost, "name:line" counting lines
// from 1; the last entry stays the real 0.
BUILTIN(debug_get_callstack) {
    (void)self;
    (void)other;
    (void)argc;
    (void)args;
    // The old result is released before its fields are overwritten, since afterwards nothing would
    // refer to what it held. The kind is set before ScriptArray_Create, which is handed this same
    // value.
    ScriptValue_Free(result);
    result->kind = ValueKind::Array;
    result->flags = 0;
    result->arr = ScriptArray_Create(result);
    int n = 0;
    // Following previous from the head gives the innermost frame first. With two frames running,
    // elements 0 and 1 are texts and element 2 is the closing 0; with none running the array holds
    // just that 0.
    for (const ScriptTraceFrame* f = g_ScriptTraceHead; f; f = f->previous) {
        const char* name = f->name ? f->name : "";
        ScriptValue text;
        ScriptValue_InitUndefined(&text);
        if (f->line == -1) {
            ScriptValue_SetString(&text, name);
        } else {
            std::string line = std::string(name) + ":" + std::to_string((long long)f->line + 1);
            ScriptValue_SetString(&text, line.c_str());
        }
        ScriptArray_SetElement(result, &text, n++);
        ScriptValue_Free(&text);
    }
    ScriptValue zero;
    ScriptValue_InitReal(&zero, 0);
    ScriptArray_SetElement(result, &zero, n);
}

// ---- Alarms -----------------------------------------------------------------------------------

BUILTIN(alarm_set) {
    (void)other;
    (void)result;
    if (self) self->SetAlarm(Arg_GetInt32(argc, args, 0), Arg_GetInt32(argc, args, 1));
}
BUILTIN(alarm_get) {
    (void)other;
    // A call without an instance answers -1.
    ScriptValue_SetReal(result, self ? self->GetAlarm(Arg_GetInt32(argc, args, 0)) : -1);
}

// ---- Variables by name --------------------------------------------------------------------------

bool IsSet(const ScriptValue& v) { return v.kind != ValueKind::Unset; }

// An existing slot of an object, never made by looking.
ScriptValue* ExistingSlot(VXObjectBase* obj, int slot) {
    // A negative slot stands for a name that has none. When the object has a slots array only that
    // array is consulted, and a slot at or past slot_capacity gives null; the map serves objects
    // without the array.
    if (slot < 0) return nullptr;
    if (obj->slots) return slot < obj->slot_capacity ? &obj->slots[slot] : nullptr;
    return obj->slot_map ? obj->slot_map->Find(slot) : nullptr;
}

// A global built-in's value, read through its getter on the global object.
bool ReadBuiltin(CInstance* self, int id, ScriptValue* out) {
    // The value starts as Unset so that a getter which fails or writes nothing leaves something
    // that reads as not set. Callers free the value whether this returns true or false.
    ScriptValue_InitUnset(out);
    return Variable_GetValue(self, id, ARRAY_INDEX_NONE, out) && IsSet(*out);
}

// Globals that no compiled code named live in the global object's named list.
CVariableNode* GlobalNamed(const char* name, bool create) {
    // The result is null without a global object and, when create is false, also when the list or
    // the name is missing. The list itself is made by the first creating call.
    CInstance* g = GlobalVariablesObject;
    if (!g) return nullptr;
    if (!g->named_variables) {
        if (!create) return nullptr;
        g->named_variables = new CVariableList();
    }
    return create ? g->named_variables->FindOrAddName(name) : g->named_variables->FindByName(name);
}

// The name is looked up without adding it, so asking about an unknown global does not use up a
// slot. Null covers a missing object, a missing slot and a slot with no storage.
ScriptValue* GlobalSlotOf(const char* name) {
    int slot = Variable_FindSlotInScope(true, name);
    return GlobalVariablesObject ? ExistingSlot(GlobalVariablesObject, slot) : nullptr;
}

BUILTIN(variable_global_exists) {
    (void)self;
    (void)other;
    const char* name = Arg_GetString(argc, args, 0);
    bool exists = false;
    if (name) {
        int id = BuiltinVar_Find(name);
        // Built-in ids fall into two ranges: those from BuiltinVarFirstGlobal up are global, and
        // those from 0 up to it belong to instances and so do not exist as globals. A negative id
        // means the name is no built-in.
        if (id >= BuiltinVarFirstGlobal) {
            ScriptValue v;
            exists = ReadBuiltin(GlobalVariablesObject, id, &v);
            ScriptValue_Free(&v);
        } else if (id < 0) {
            ScriptValue* slot = GlobalSlotOf(name);
            // The named list is asked only when no slot cell was found, so a cell that is present
            // but unset already settles the answer as false.
            CVariableNode* node = slot ? nullptr : GlobalNamed(name, false);
            exists = (slot && IsSet(*slot)) || (node && IsSet(node->value));
        }
    }
    ScriptValue_SetBool(result, exists);
}

// Unset is an internal state that differs from undefined; the getters call this last so that
// scripts receive undefined for a variable that was never set.
void UndefinedIfUnset(ScriptValue* result) {
    if (result->kind == ValueKind::Unset) ScriptValue_InitUndefined(result);
}

BUILTIN(variable_global_get) {
    (void)self;
    (void)other;
    const char* name = Arg_GetString(argc, args, 0);
    // This is the answer for a missing name, for an instance built-in and for an unknown variable,
    // as each of those paths writes nothing more to the result.
    ScriptValue_SetUndefined(result);
    if (!name) return;
    int id = BuiltinVar_Find(name);
    if (id >= BuiltinVarFirstGlobal) {
        Variable_GetValue(GlobalVariablesObject, id, ARRAY_INDEX_NONE, result);
    } else if (id < 0) {
        // The same order as in variable_global_exists, slot before named list, so that both
        // built-ins look at the same storage for a name.
        if (ScriptValue* slot = GlobalSlotOf(name)) {
            ScriptValue_Assign(result, slot);
        } else if (CVariableNode* node = GlobalNamed(name, false)) {
            ScriptValue_Assign(result, &node->value);
        }
    }
    UndefinedIfUnset(result);
}

BUILTIN(variable_global_set) {
    (void)self;
    (void)other;
    (void)result;
    const char* name = Arg_GetString(argc, args, 0);
    if (!name || argc < 2) return;
    int id = BuiltinVar_Find(name);
    // A built-in name ends here in either case: a global one is written through Variable_SetValue,
    // and an instance one is ignored. Going on would create a user variable that the lookups
    // above, which test for built-ins first, would never read.
    if (id >= 0) {
        if (id >= BuiltinVarFirstGlobal) Variable_SetValue(GlobalVariablesObject, id, ARRAY_INDEX_NONE, &args[1]);
        return;
    }
    int slot = Variable_FindOrAddSlotInScope(true, name);
    // The cell is only a test for storage. When it exists, the write goes through
    // Variable_SetGlobal under the slot's variable id; when it does not, the value is kept in the
    // named list.
    if (ScriptValue* cell = GlobalVariablesObject ? ExistingSlot(GlobalVariablesObject, slot) : nullptr) {
        Variable_SetGlobal(VARIABLE_ID_USER_BASE + slot, ARRAY_INDEX_NONE, &args[1]);
        (void)cell;
    } else if (CVariableNode* node = GlobalNamed(name, true)) {
        ScriptValue_Assign(&node->value, &args[1]);
    }
}

// Whether the instance holds the name: a built-in with a set value, a set
// slot, or an entry of its named list.
bool InstanceHas(CInstance* inst, const char* name) {
    int id = BuiltinVar_Find(name);
    if (id >= 0) {
        // The value read is only needed to see whether it is set, and it is freed on both
        // outcomes.
        ScriptValue v;
        bool set = ReadBuiltin(inst, id, &v);
        ScriptValue_Free(&v);
        return set;
    }
    int slot = Variable_FindSlotInScope(false, name);
    if (slot >= 0) {
        ScriptValue* cell = ExistingSlot(inst, slot);
        return cell && IsSet(*cell);
    }
    return inst->named_variables && inst->named_variables->FindByName(name);
}

BUILTIN(variable_instance_exists) {
    const char* name = Arg_GetString(argc, args, 1);
    bool exists = false;
    if (name) {
        // The target may name several instances. Destroyed and deactivated ones are passed over,
        // and the walk stops at the first live one that has the name.
        CInstanceIterator it;
        for (it.Start(Arg_GetInt32(argc, args, 0), self, other, false); CInstance* inst = it.Current();
             it.Advance())
            if (!inst->destroyed && !inst->deactivated && InstanceHas(inst, name)) {
                exists = true;
                break;
            }
    }
    ScriptValue_SetBool(result, exists);
}

// Only a real instance id finds an instance here.
CInstance* ById(int id) { return id >= 0 ? Instance_FindById(id) : nullptr; }

BUILTIN(variable_instance_get) {
    (void)self;
    (void)other;
    // Set before the checks, so an id that finds no instance or a missing name reads as undefined.
    ScriptValue_SetUndefined(result);
    CInstance* inst = ById(Arg_GetInt32(argc, args, 0));
    const char* name = Arg_GetString(argc, args, 1);
    if (!inst || !name) return;
    int id = BuiltinVar_Find(name);
    if (id >= 0) {
        Variable_GetValue(inst, id, ARRAY_INDEX_NONE, result);
    } else {
        int slot = Variable_FindSlotInScope(false, name);
        if (ScriptValue* cell = ExistingSlot(inst, slot)) {
            ScriptValue_Assign(result, cell);
        } else if (slot < 0 && inst->named_variables) {
            if (CVariableNode* node = inst->named_variables->FindByName(name)) ScriptValue_Assign(result, &node->value);
        }
    }
    UndefinedIfUnset(result);
}

BUILTIN(variable_instance_set) {
    (void)self;
    (void)other;
    (void)result;
    CInstance* inst = ById(Arg_GetInt32(argc, args, 0));
    const char* name = Arg_GetString(argc, args, 1);
    if (!inst || !name || argc < 3) return;
    int id = BuiltinVar_Find(name);
    // A built-in is never given a user slot; its value is set on the instance that was found, not
    // on the caller.
    if (id >= 0) {
        Variable_SetValue(inst, id, ARRAY_INDEX_NONE, &args[2]);
        return;
    }
    int slot = Variable_FindOrAddSlotInScope(false, name);
    // A slots array has a fixed capacity here, so a slot beyond it goes to the named list. Without
    // the array GetSlot is used for whatever slot number the name received.
    if (slot >= 0 && (!inst->slots || slot < inst->slot_capacity)) {
        ScriptValue* cell = inst->GetSlot(slot);
        // Noted before the write, because ScriptValue_SetIndexed changes the kind. The
        // new-variable flags are put on afterwards, and only for a cell that had no value, so a
        // later assignment leaves the flags alone.
        bool wasUnset = cell->kind == ValueKind::Unset;
        ScriptValue_SetIndexed(cell, &args[2], ARRAY_INDEX_NONE);
        if (wasUnset) cell->flags = VALUE_FLAGS_NEW_VARIABLE;
        return;
    }
    if (!inst->named_variables) inst->named_variables = new CVariableList();
    ScriptValue_Assign(&inst->named_variables->FindOrAddName(name)->value, &args[2]);
}

BUILTIN(variable_instance_get_names) {
    (void)self;
    (void)other;
    // The array is made before the instance is looked up, so an id that finds no instance returns
    // an empty array.
    ScriptValue_Free(result);
    result->kind = ValueKind::Array;
    result->flags = 0;
    result->arr = ScriptArray_Create(result);
    CInstance* inst = ById(Arg_GetInt32(argc, args, 0));
    if (!inst) return;
    int n = 0;
    // Appends one text; n is shared by both walks below, so the names of the slot map continue
    // after those of the named list without a gap.
    auto add = [&](const char* name) {
        ScriptValue text;
        ScriptValue_InitUndefined(&text);
        ScriptValue_SetString(&text, name ? name : "");
        ScriptArray_SetElement(result, &text, n++);
        ScriptValue_Free(&text);
    };
    if (CVariableList* list = inst->named_variables)
        list->ForEachInOrder([&](const CVariableNode* node) {
            if (!IsSet(node->value)) return;
            // A text key is the name itself. An Int32 key is a slot number, which becomes a
            // variable id by adding VARIABLE_ID_USER_BASE and is then translated to its name.
            if (node->key.kind == ValueKind::String)
                add(ScriptValue_GetText(&node->key));
            else if (node->key.kind == ValueKind::Int32)
                add(Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, VARIABLE_ID_USER_BASE + node->key.i32));
        });
    if (inst->slot_map)
        inst->slot_map->ForEach([&](int key, ScriptValue* cell) {
            if (cell && IsSet(*cell)) add(Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, VARIABLE_ID_USER_BASE + key));
        });
}

// ---- Game speed -------------------------------------------------------------------------------

BUILTIN(game_set_speed) {
    (void)self;
    (void)other;
    (void)result;
    double value = Arg_GetReal(argc, args, 0);
    int type = Arg_GetInt32(argc, args, 1);
    if (value < 0) {
        Error_Show("game_set_speed() - game time can't run backwards", false);
        return;
    }
    // Zero is handled before the type is looked at, as type 1 would divide by it. Type 0 gives the
    // speed directly and type 1 the length of a step in microseconds: 20000 becomes 1000000 /
    // 20000 = 50. Other types change nothing.
    if (value == 0)
        g_GameClock.SetSpeed(0);
    else if (type == 0)
        g_GameClock.SetSpeed(value);
    else if (type == 1)
        g_GameClock.SetSpeed(1000000.0 / value);
}
BUILTIN(game_get_speed) {
    (void)self;
    (void)other;
    // A stopped clock reads as 0 for both types, which also keeps the division below away from
    // zero. Otherwise type 0 returns the speed and another type the microseconds per step, so 50
    // reads as 20000.
    if (g_GameClock.speed <= 0) {
        ScriptValue_SetReal(result, 0);
        return;
    }
    const double speed = g_GameClock.GetSpeed();
    ScriptValue_SetReal(result, Arg_GetInt32(argc, args, 0) == 0 ? speed : 1000000.0 / speed);
}

}  // namespace

// The calls run in registration order, so moving a table or a call changes the order of the names.
// The number in each entry is the built-in's argument count.
void Misc_RegisterFunctions() {
    static const BuiltinSpec events[] = {
        {"event_inherited", event_inherited, 0},
        {"event_perform", event_perform, 2},
        {"event_user", event_user, 1},
        {"event_perform_object", event_perform_object, 3},
    };
    static const BuiltinSpec rest[] = {
        {"show_debug_message", show_debug_message, 1},
        {"show_debug_overlay", show_debug_overlay, 1},
        {"debug_event", debug_event, 1},
        {"debug_get_callstack", debug_get_callstack, 0},
        {"alarm_set", alarm_set, 2},
        {"alarm_get", alarm_get, 1},
        {"variable_global_exists", variable_global_exists, 1},
        {"variable_global_get", variable_global_get, 1},
        {"variable_global_set", variable_global_set, 2},
        {"variable_instance_exists", variable_instance_exists, 2},
        {"variable_instance_get", variable_instance_get, 2},
        {"variable_instance_set", variable_instance_set, 3},
        {"variable_instance_get_names", variable_instance_get_names, 1},
    };
    Builtin_RegisterTable(events);
    // When external calls are not allowed their names are left out, and the groups after them keep
    // their order among themselves.
    if (ExternalCalls_Allowed()) External_RegisterFunctions();
    // The window, priority, caption and clipboard built-ins of the family
    // are the input module's, registered together.
    WindowMisc_RegisterBuiltins();
    Builtin_RegisterTable(rest);
    Date_RegisterFunctions();
    Builtin_Register("game_set_speed", game_set_speed, 2, 0);
    Builtin_Register("game_get_speed", game_get_speed, 2, 0);
}
