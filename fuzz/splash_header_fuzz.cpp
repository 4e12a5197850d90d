// The splash image's size from its PNG header, and the fitting that uses
// it: any bytes, any size; the fitted rectangle stays inside the window.
#include <cstddef>
#include <cstdint>

#include "Runner/Runner_Startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int width = 0, height = 0;
    if (!Splash_ImageSize(data, static_cast<int>(size > 1 << 20 ? 1 << 20 : size), &width, &height)) return 0;
    if (width <= 0 || height <= 0) __builtin_trap();
    const SplashRect r = Splash_Fit(960, 600, width, height);
    if (r.x0 < 0 || r.y0 < 0 || r.x1 > 1 || r.y1 > 1 || r.x0 > r.x1 || r.y0 > r.y1) __builtin_trap();
    return 0;
}
