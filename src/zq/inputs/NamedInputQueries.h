#pragma once
// Named input queries: a player slot's button, axis or position in its
// current, previous, asynchronous current and asynchronous previous input
// states, and the pressed and released edges of buttons. A slot without a
// player gives 0; an id the kind does not know gives 0 with a warning
// while warnings are on. An axis reads 0 inside its dead zone.

#include "GameCode.h"

namespace ksl {

double zq_button_retrieve(CInstance* self, CInstance* other, const Value& state, const Value& id);
double zq_axis_retrieve(CInstance* self, CInstance* other, const Value& state, const Value& id);
double zq_pos_retrieve(CInstance* self, CInstance* other, const Value& state, const Value& id);
double zq_button_check(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_button_previous(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_button_check_async(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_button_previous_async(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_button_pressed(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_button_released(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_button_pressed_async(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_button_released_async(CInstance* self, CInstance* other, double slot, const Value& id);

double zq_axis_value(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_axis_previous(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_axis_value_async(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_axis_previous_async(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_pos_value(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_pos_previous(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_pos_value_async(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_pos_previous_async(CInstance* self, CInstance* other, double slot, const Value& id);

}  // namespace ksl
