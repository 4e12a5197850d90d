#include "IO/Display_Dpi.h"

#include "platform/Window.h"

// The display's DPI as SDL reports it through the window layer, 96 when
// it gives none.
namespace {
float Dpi(bool horizontal) {
    float h = 0, v = 0;
    if (!PlatformDisplay_GetDpi(&h, &v)) return 96.0f;
    const float dpi = horizontal ? h : v;
    return dpi > 0 ? dpi : 96.0f;
}
}  // namespace

float Display_GetDpiX() { return Dpi(true); }
float Display_GetDpiY() { return Dpi(false); }
