/*
 * Draws grey copies of one text from the largest offset to the smallest, leaving the main text and
 * the final colour to the caller.
 */
#include "presentation/DropShadow.h"

#include "fencer/Camera.h"

namespace ksl {

void DrawDropShadow(CInstance* self, CInstance* other, double x, double y, const DropShadow& shadow,
                    const std::function<void(double x, double y)>& draw) {
    for (int i = 0; i < shadow.copies; ++i) {
        // Equals copies - i: with two copies the offsets are 2, then 1, so none lies at zero.
        double s = (1 - static_cast<double>(i) / shadow.copies) * shadow.copies;
        double d = Call(kslFunc_point_direction, self, other, x, y, cameraCenterX(self, other), cameraBottom(self, other))
                       .Real();
        double grey = Int(shadow.firstGrey + shadow.greyStep * i);
        Call(kslFunc_draw_set_colour, self, other, Call(kslFunc_make_color_hsv, self, other, 0, 0, grey));
        double jitter = shadow.jitter ? Call(kslFunc_random_range, self, other, -0.25, 0.25).Real() : 0;
        draw(x + Call(kslFunc_lengthdir_x, self, other, s, d).Real() + jitter, y + s);
    }
}

}  // namespace ksl
