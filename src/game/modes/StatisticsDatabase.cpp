#include "modes/StatisticsDatabase.h"

namespace ksl {

namespace {

constexpr const char* kFile = "metrics.txt";
constexpr int kCodes[] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 4};

}  // namespace

void database_create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_database_create");
    double map = Call(kslFunc_ds_map_create, self, other).Real();
    Set(self, kslVar_database, map);
    for (int code : kCodes) Call(kslFunc_ds_map_add, self, other, map, code, 0);
}

void database_add_event(CInstance* self, CInstance* other, double code) {
    ScriptTraceScope trace("ksl_Script_database_add_event");
    Value map = Of(obj::System, kslVar_database);
    Value count = Call(kslFunc_ds_map_find_value, self, other, map, code);
    count += Value(1);
    Call(kslFunc_ds_map_replace, self, other, map, code, count);
}

// A file that lacks a code or holds a text for it would leave that count
// unable to grow (and a text stops the game at its next event): such codes
// start again from 0; other keys stay as read.
void database_load(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_database_load");
    if (!Call(kslFunc_file_exists, self, other, kFile).True()) return;
    Value map = Get(self, kslVar_database);
    Value file = Call(kslFunc_file_text_open_read, self, other, kFile);
    Call(kslFunc_ds_map_read, self, other, map, Call(kslFunc_file_text_read_string, self, other, file));
    Call(kslFunc_file_text_close, self, other, file);
    for (int code : kCodes) {
        if (!Call(kslFunc_ds_map_find_value, self, other, map, code).IsNumber()) {
            Call(kslFunc_ds_map_replace, self, other, map, code, 0);
        }
    }
}

// The map's text form on one line, without a line break.
void database_save(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_database_save");
    Value file = Call(kslFunc_file_text_open_write, self, other, kFile);
    Call(kslFunc_file_text_write_string, self, other, file,
         Call(kslFunc_ds_map_write, self, other, Of(obj::System, kslVar_database)));
    Call(kslFunc_file_text_close, self, other, file);
    Call(kslFunc_show_debug_message, self, other, "database saved");
}

void database_free(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_database_free");
    Call(kslFunc_ds_map_destroy, self, other, Get(self, kslVar_database));
}

}  // namespace ksl

KSL_SCRIPT(database_create)
KSL_SCRIPT(database_add_event)
KSL_SCRIPT(database_load)
KSL_SCRIPT(database_save)
KSL_SCRIPT(database_free)
