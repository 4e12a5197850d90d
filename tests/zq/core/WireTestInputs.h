#pragma once
// The inputs the wire-form tests and the state reader's fuzz target define
// beside the game's nine buttons: axes of 100, 200 and 40,000 steps (one
// byte, two, four), an asynchronous axis, and positions of 255, 256 and
// 70,001 distinct values and one of -1..1 in tenths.

#include "GameCode.h"
#include "zq/inputs/NamedInputs.h"

namespace zqtest {

inline void DefineWireTestInputs(CInstance* self) {
    ksl::zq_axis_define(self, self, 100, "A100", "", 0, 100);
    ksl::zq_axis_define(self, self, 101, "A200", "", 0, 200);
    ksl::zq_axis_define(self, self, 102, "A40k", "", 0, 40000);
    ksl::zq_axis_define(self, self, 103, "Aasync", "", 0, 100);
    ksl::zq_axis_define_async(self, self, 103, 1);
    ksl::zq_pos_define(self, self, 200, 0, 254, "P255", "", 1);
    ksl::zq_pos_define(self, self, 201, 0, 255, "P256", "", 1);
    ksl::zq_pos_define(self, self, 202, 0, 70000, "P70k", "", 1);
    ksl::zq_pos_define(self, self, 203, -1, 1, "Ptenths", "", 10);
}

}  // namespace zqtest
