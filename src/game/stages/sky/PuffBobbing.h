#pragma once
// What the real and the fake cloud puff share: the scales they were placed
// with and a random phase, taken at creation, and the step that skips a
// puff far from the view's centre and bobs a near one about its scales.
#include <cmath>

#include "GameCode.h"
#include "fencer/Camera.h"

namespace ksl {

inline void PuffPlacedScales(CInstance* self, CInstance* other) {
    const double sprite = Real(self, kslVar_sprite_index);
    Set(self, kslVar_startXScale,
        Real(self, kslVar_sprite_width) / Call(kslFunc_sprite_get_width, self, other, sprite).Real());
    Set(self, kslVar_startYScale,
        Real(self, kslVar_sprite_height) / Call(kslFunc_sprite_get_height, self, other, sprite).Real());
    Set(self, kslVar_randomStart, Call(kslFunc_random, self, other, 1000));
}

// False, with nothing changed, for a puff more than 200 pixels across from
// the view's centre; otherwise it bobs with the game's frame `t`.
inline bool PuffBobs(CInstance* self, CInstance* other, double t) {
    if (Gt(std::fabs(Real(self, kslVar_x) - cameraCenterX(self, other)), 200)) return false;
    const double phase = Real(self, kslVar_randomStart) + t / 30;
    Set(self, kslVar_image_xscale, Real(self, kslVar_startXScale) + 0.1 * std::sin(phase));
    Set(self, kslVar_image_yscale, Real(self, kslVar_startYScale) + 0.1 * std::cos(phase));
    return true;
}

}  // namespace ksl
