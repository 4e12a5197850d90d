#pragma once
// Named input queries: a player slot's button in its current, previous,
// asynchronous current and asynchronous previous input states, and the
// pressed and released edges. A slot without a player gives 0; an id that
// names no button gives 0 with a warning while warnings are on.

#include "GameCode.h"

namespace ksl {

double zq_button_retrieve(CInstance* self, CInstance* other, const Value& state, const Value& id);
double zq_button_check(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_button_previous(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_button_check_async(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_button_previous_async(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_button_pressed(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_button_released(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_button_pressed_async(CInstance* self, CInstance* other, double slot, const Value& id);
double zq_button_released_async(CInstance* self, CInstance* other, double slot, const Value& id);

}  // namespace ksl
