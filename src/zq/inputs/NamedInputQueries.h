#pragma once
// Named input queries of the netplay library.

#include "GameCode.h"

namespace ksl {

// Whether that button of that player slot went down (asynchronous form).
bool zq_button_pressed_async(CInstance* self, CInstance* other, double slot, double button);

}  // namespace ksl
