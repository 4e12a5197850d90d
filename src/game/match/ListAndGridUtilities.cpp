/*
 * Wraps the engine's list calls and builds cyclic stepping, end, random and pop access on them,
 * then flips grids and prints them. The entry functions find a position through listSize or
 * listIndex and read it through listValue, so an empty list or an absent value is settled by
 * position arithmetic or an early return. Lists and grids are passed as numeric handles that the
 * caller owns; the one structure created here is the mirror's scratch grid, destroyed before the
 * function returns.
 */
#include "match/ListAndGridUtilities.h"

namespace ksl {

double listSize(CInstance* self, CInstance* other, double list) {
    return Call(kslFunc_ds_list_size, self, other, list).Real();
}
Value listValue(CInstance* self, CInstance* other, double list, double position) {
    return Call(kslFunc_ds_list_find_value, self, other, list, position);
}
double listIndex(CInstance* self, CInstance* other, double list, const Value& value) {
    return Call(kslFunc_ds_list_find_index, self, other, list, value).Real();
}

Value ds_list_next_value(CInstance* self, CInstance* other, double list, const Value& value) {
    ScriptTraceScope trace("ksl_Script_ds_list_next_value");
    // An absent value has index -1, so p becomes 0 and the first entry is returned. The search
    // finds the first match: in 5, 7, 5, 9 the successor of 5 is 7 and stepping never reaches 9.
    double p = listIndex(self, other, list, value) + 1;
    if (Gt(p, listSize(self, other, list) - 1)) p = 0;
    return listValue(self, other, list, p);
}

Value ds_list_prev_value(CInstance* self, CInstance* other, double list, const Value& value) {
    ScriptTraceScope trace("ksl_Script_ds_list_prev_value");
    double p = listIndex(self, other, list, value) - 1;
    // Both the first entry (0 - 1) and an absent value (-1 - 1) land below 0 and wrap to the last
    // entry. On an empty list p stays -1, which listValue answers with undefined.
    if (Lt(p, 0)) p = listSize(self, other, list) - 1;
    return listValue(self, other, list, p);
}

Value ds_list_last_value(CInstance* self, CInstance* other, double list) {
    ScriptTraceScope trace("ksl_Script_ds_list_last_value");
    return listValue(self, other, list, listSize(self, other, list) - 1);
}

Value ds_list_find_random_value(CInstance* self, CInstance* other, double list) {
    ScriptTraceScope trace("ksl_Script_ds_list_find_random_value");
    double size = listSize(self, other, list);
    if (!Gt(size, 0)) return Value();
    // irandom includes its upper bound, so size - 1 keeps the draw inside the list.
    return listValue(self, other, list, Call(kslFunc_irandom, self, other, size - 1).Real());
}

Value ds_list_pop(CInstance* self, CInstance* other, double list) {
    ScriptTraceScope trace("ksl_Script_ds_list_pop");
    double last = listSize(self, other, list) - 1;
    if (Lt(last, 0)) return Value();
    // Read before the delete, since afterwards this position no longer exists.
    Value value = listValue(self, other, list, last);
    Call(kslFunc_ds_list_delete, self, other, list, last);
    return value;
}

void ds_grid_mirror(CInstance* self, CInstance* other, double grid, bool horizontal, bool vertical) {
    ScriptTraceScope trace("ksl_Script_ds_grid_mirror");
    double w = Call(kslFunc_ds_grid_width, self, other, grid).Real();
    double h = Call(kslFunc_ds_grid_height, self, other, grid).Real();
    // Copying goes through a scratch grid because writing column 0 over column w - 1 in place
    // would destroy cells still to be read.
    Value scratch = Call(kslFunc_ds_grid_create, self, other, w, h);
    if (horizontal) {
        for (Set(self, kslVar_i, 0); Lt(Real(self, kslVar_i), w); Add(self, kslVar_i, 1)) {
            double i = Real(self, kslVar_i);
            // Column i lands at w - 1 - i: with w = 4, column 0 goes to 3 and column 1 to 2. The
            // caller's i is overwritten and is left at w, or at h after a vertical pass.
            Call(kslFunc_ds_grid_set_grid_region, self, other, scratch, grid, i, 0, i, h - 1, w - 1 - i, 0);
        }
        // Copied back before the vertical pass, which reads from grid and so builds on the
        // horizontal result. That pass refills every row of scratch, so nothing left in it
        // survives.
        Call(kslFunc_ds_grid_copy, self, other, grid, scratch);
    }
    if (vertical) {
        for (Set(self, kslVar_i, 0); Lt(Real(self, kslVar_i), h); Add(self, kslVar_i, 1)) {
            double i = Real(self, kslVar_i);
            Call(kslFunc_ds_grid_set_grid_region, self, other, scratch, grid, 0, i, w - 1, i, 0, h - 1 - i);
        }
        Call(kslFunc_ds_grid_copy, self, other, grid, scratch);
    }
    Call(kslFunc_ds_grid_destroy, self, other, scratch);
}

// One debug line per row, each cell's text followed by "_".
void printGrid(CInstance* self, CInstance* other, double grid) {
    ScriptTraceScope trace("ksl_Script_printGrid");
    double w = Call(kslFunc_ds_grid_width, self, other, grid).Real();
    double h = Call(kslFunc_ds_grid_height, self, other, grid).Real();
    Value separator("_");
    for (double y = 0; Lt(y, h); ++y) {
        Value line("");
        for (double x = 0; Lt(x, w); ++x) {
            // Cells become text before joining, so numbers are appended, not summed: a row of 1,
            // 0, 2 prints as 1_0_2_.
            Value cell = Call(kslFunc_string, self, other, Call(kslFunc_ds_grid_get, self, other, grid, x, y));
            line += cell;
            line += separator;
        }
        Call(kslFunc_show_debug_message, self, other, line);
    }
}

}  // namespace ksl

KSL_SCRIPT(ds_list_next_value)
KSL_SCRIPT(ds_list_prev_value)
KSL_SCRIPT(ds_list_last_value)
KSL_SCRIPT(ds_list_find_random_value)
KSL_SCRIPT(ds_list_pop)
KSL_SCRIPT(ds_grid_mirror)
KSL_SCRIPT(printGrid)
