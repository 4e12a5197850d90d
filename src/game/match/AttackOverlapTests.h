#pragma once
// Attack overlap tests: kicks, punches and blades against bodies and doors.

#include "GameCode.h"

namespace ksl {

bool check_kick_overlap(CInstance* self, CInstance* other, double fencer, double target);

}  // namespace ksl
