#pragma once
// List and grid utilities: stepping through a list with wrap-around, its
// last, a random or a popped entry, mirroring a grid and printing one.

#include "GameCode.h"

namespace ksl {

// The list built-ins as game code calls them most: the size, the value at a
// position (undefined outside the list) and a value's position (-1: absent).
double listSize(CInstance* self, CInstance* other, double list);
Value listValue(CInstance* self, CInstance* other, double list, double position);
double listIndex(CInstance* self, CInstance* other, double list, const Value& value);

Value ds_list_next_value(CInstance* self, CInstance* other, double list, const Value& value);
Value ds_list_prev_value(CInstance* self, CInstance* other, double list, const Value& value);
Value ds_list_last_value(CInstance* self, CInstance* other, double list);
// One draw of the generator, none for an empty list.
Value ds_list_find_random_value(CInstance* self, CInstance* other, double list);
Value ds_list_pop(CInstance* self, CInstance* other, double list);
// Mirrors in place; both flags turn the grid by 180 degrees. The loop
// counter is the caller's variable i.
void ds_grid_mirror(CInstance* self, CInstance* other, double grid, bool horizontal, bool vertical);
void printGrid(CInstance* self, CInstance* other, double grid);

}  // namespace ksl
