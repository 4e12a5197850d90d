#pragma once
// Named inputs: three registries (buttons, axes, positions), each a count,
// an id map (id -> index) and arrays by index of ids, names, lower-case
// names, input nodes and asynchronous flags; axes add their steps and dead
// zones, positions their steps, minimum and maximum. zq_init makes them
// empty; they only grow, and an index never changes.

#include "GameCode.h"

namespace ksl {

// Defines a button; a second definition of an id is refused with
// "A button with id '<id>' already exists!".
void zq_button_define(CInstance* self, CInstance* other, const Value& id, const Value& name, const Value& input);
// An axis: values -1 to 1, read as 0 inside the dead zone, travelling as
// whole numbers of 1/steps. Steps of 0 or less are refused.
void zq_axis_define(CInstance* self, CInstance* other, const Value& id, const Value& name, const Value& input,
                    double deadzone, double steps);
// A position: moves by its expression's value each poll and stays within
// minimum and maximum. Steps of 0 or less, and a maximum below the
// minimum, are refused.
void zq_pos_define(CInstance* self, CInstance* other, const Value& id, double minimum, double maximum, const Value& name,
                   const Value& input, double steps);

// The rest, for each kind (button, axis, pos): an unknown id gives -1, ""
// or undefined and the setters do nothing, silently; define_async reports
// an unknown id.
double zq_button_get_idnex(CInstance* self, CInstance* other, const Value& id);
double zq_axis_get_idnex(CInstance* self, CInstance* other, const Value& id);
double zq_pos_get_idnex(CInstance* self, CInstance* other, const Value& id);
void zq_button_define_async(CInstance* self, CInstance* other, const Value& id, const Value& flag);
void zq_axis_define_async(CInstance* self, CInstance* other, const Value& id, const Value& flag);
void zq_pos_define_async(CInstance* self, CInstance* other, const Value& id, const Value& flag);
Value zq_button_get_name(CInstance* self, CInstance* other, const Value& id);
Value zq_axis_get_name(CInstance* self, CInstance* other, const Value& id);
Value zq_pos_get_name(CInstance* self, CInstance* other, const Value& id);
void zq_button_set_name(CInstance* self, CInstance* other, const Value& id, const Value& name);
void zq_axis_set_name(CInstance* self, CInstance* other, const Value& id, const Value& name);
void zq_pos_set_name(CInstance* self, CInstance* other, const Value& id, const Value& name);
Value zq_button_get_input(CInstance* self, CInstance* other, const Value& id);
Value zq_axis_get_input(CInstance* self, CInstance* other, const Value& id);
Value zq_pos_get_input(CInstance* self, CInstance* other, const Value& id);
void zq_button_set_input(CInstance* self, CInstance* other, const Value& id, const Value& input);
void zq_axis_set_input(CInstance* self, CInstance* other, const Value& id, const Value& input);
void zq_pos_set_input(CInstance* self, CInstance* other, const Value& id, const Value& input);
Value zq_axis_get_node(CInstance* self, CInstance* other, const Value& id);
// The id of the first input whose name matches, or undefined.
Value zq_button_find(CInstance* self, CInstance* other, const Value& name, bool ignoreCase);
Value zq_axis_find(CInstance* self, CInstance* other, const Value& name, bool ignoreCase);
Value zq_pos_find(CInstance* self, CInstance* other, const Value& name, bool ignoreCase);

}  // namespace ksl
