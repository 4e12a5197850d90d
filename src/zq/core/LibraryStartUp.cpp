#include "zq/core/LibraryStartUp.h"

#include "Script/Script_Main.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/inputs/NamedInputs.h"
#include "zq/sessions/SteamExtensionScriptSide.h"

namespace ksl {

namespace {

constexpr double kClassOfClasses = 107;  // zq_trelk_class, element [1][0] of a class record
constexpr int32_t kMetatype = ARRAY_ROW_STRIDE;  // element [1][0]

// A class record: row 0 [id, name, undefined], [1][0] the id of the class of classes.
void RegisterClass(const CompiledNameCell& global, double id, const char* name) {
    Value record;
    zq_set_field(record, 0, id);
    zq_set_field(record, 1, name);
    zq_set_field(record, 2, Value());
    zq_set_field(record, kMetatype, kClassOfClasses);
    SetGlobal(global, record);
}

}  // namespace

Value zq_record_new(const CompiledNameCell& metatype, int fields) {
    Value record;
    for (int i = 0; i < fields; ++i) zq_set_field(record, i, Value());
    zq_set_field(record, kMetatype, Global(metatype));
    return record;
}

Value zq_field(const Value& record, int i) {
    if (record.v.kind != ValueKind::Array) return Value();
    Value out;
    ScriptValue_GetIndexed(&out.v, const_cast<ScriptValue*>(&record.v), i);
    return out;
}

void zq_set_field(Value& record, int i, const Value& value) { ScriptValue_SetIndexed(&record.v, &value.v, i); }

void zq_debug_log(CInstance* self, CInstance* other, const Value& category, const Value& text) {
    ScriptTraceScope trace("ksl_Script_zq_debug_log");
    Value line("[zq:");
    line += Call(kslFunc_string, self, other, category);
    line += Value("] ");
    line += Call(kslFunc_string, self, other, text);
    // The game's trace prints it.
    ScriptValue* values[] = {line.Raw()};
    Value result;
    Script_CallByIndex(self, other, result.Raw(), 1, scr::trace, values);
}

// The least of the library's start: the classes of players and input
// states, the switches the input layer reads, the button registry and the
// input functions, then the player module.
void zq_init(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_init");
    RegisterClass(kslVar_mt_zq_player, 41, "zq_player");
    RegisterClass(kslVar_mt_zq_state, 59, "zq_state");
    SetGlobal(kslVar_g_zq_debug_warnings, 1);
    SetGlobal(kslVar_g_zq_flow_is_active, 0);
    SetGlobal(kslVar_g_zq_flow_delay, 3);
    SetGlobal(kslVar_g_zq_keyboard_is_enabled, 1);
    zq_button_registry_init(self, other);
    zq_player_init(self, other);
    SetGlobal(kslVar_g_zq_has_steam, 1);
    zq_steam_init(self, other);
}

}  // namespace ksl

KSL_SCRIPT(zq_debug_log)
KSL_SCRIPT(zq_init)
