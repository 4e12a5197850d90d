#include "modes/StatisticsDatabase.h"

namespace ksl {

// A stand-in until preferences and records lands, as stated whole (the saving
// script has no caller yet).

void database_create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_database_create");
    double map = Call(kslFunc_ds_map_create, self, other).Real();
    Set(self, kslVar_database, map);
    for (int code : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 4}) {
        Call(kslFunc_ds_map_add, self, other, map, code, 0);
    }
}

// A code the map lacks reads undefined and stays undefined: it never counts.
void database_add_event(CInstance* self, CInstance* other, double code) {
    ScriptTraceScope trace("ksl_Script_database_add_event");
    Value map = Of(obj::System, kslVar_database);
    Value count = Call(kslFunc_ds_map_find_value, self, other, map, code);
    Value one(1);
    count += one;
    Call(kslFunc_ds_map_replace, self, other, map, code, count);
}

void database_load(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_database_load");
    if (!Call(kslFunc_file_exists, self, other, "metrics.txt").True()) return;
    Value file = Call(kslFunc_file_text_open_read, self, other, "metrics.txt");
    Call(kslFunc_ds_map_read, self, other, Get(self, kslVar_database),
         Call(kslFunc_file_text_read_string, self, other, file));
    Call(kslFunc_file_text_close, self, other, file);
}

void database_free(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_database_free");
    Call(kslFunc_ds_map_destroy, self, other, Get(self, kslVar_database));
}

}  // namespace ksl

KSL_SCRIPT(database_create)
KSL_SCRIPT(database_add_event)
KSL_SCRIPT(database_load)
KSL_SCRIPT(database_free)
