// The light built-ins: defining the eight lights and the ambient colour,
// switching lights and lighting on and off, and reading them back. The
// d3d_light_* names and their draw_light_* twins share one function each.
#include "Function/Function_D3DBuiltins.h"
#include "Function/Function_Graphics.h"
#include "Graphics_API/Graphics_3D_Light.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/Graphics_Support.h"

namespace gfx {

namespace {

bool LightIndexOk(int index) {
    if (Light_IndexValid(index)) return true;
    Graphics_ReportError("Light index out of range - must be between 0 and 7 (inclusive)");
    return false;
}

}  // namespace

GFX_BUILTIN(d3d_light_define_ambient) {
    GFX_NEED(1);
    Light_DefineAmbient(C(args, 0));
}

GFX_BUILTIN(d3d_light_define_direction) {
    GFX_NEED(5);
    const int index = I(args, 0);
    if (LightIndexOk(index)) Light_DefineDirection(index, F(args, 1), F(args, 2), F(args, 3), C(args, 4));
}

GFX_BUILTIN(d3d_light_define_point) {
    GFX_NEED(6);
    const int index = I(args, 0);
    if (LightIndexOk(index)) Light_DefinePoint(index, F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5));
}

GFX_BUILTIN(d3d_light_enable) {
    GFX_NEED(2);
    const int index = I(args, 0);
    if (LightIndexOk(index)) Light_Enable(index, B(args, 1));
}

GFX_BUILTIN(d3d_set_lighting) {
    GFX_NEED(1);
    Light_SetLighting(B(args, 0));
}

GFX_BUILTIN(draw_light_get_ambient) { ScriptValue_SetReal(result, Light_State().ambient); }

// [enabled, kind (0 direction, 1 point), x, y, z, fourth, colour]: the
// direction vector of a directional light, else the position and range.
GFX_BUILTIN(draw_light_get) {
    if (argc != 1) {
        Graphics_ReportError("draw_light_get() - wrong number of arguments - should take light index");
        return;
    }
    const int index = I(args, 0);
    if (!Light_IndexValid(index)) {
        Graphics_ReportError("draw_light_get() - light index out of range");
        return;
    }
    const LightState& s = Light_State();
    const bool direction = s.direction[index][3] != 0.0f;
    const float* v = direction ? s.direction[index] : s.posRange[index];
    const float* c = s.colour[index];
    // Each component of 0..1 back to its byte.
    const uint32_t colour = Colour_AlphaToByte(c[0]) | Colour_AlphaToByte(c[1]) << 8 | Colour_AlphaToByte(c[2]) << 16 |
                            Colour_AlphaToByte(c[3]) << 24;
    const double out[7] = {s.enabled[index], direction ? 0.0 : 1.0, v[0], v[1], v[2], v[3],
                           static_cast<double>(colour)};
    Graphics_ReturnRealArray(result, out, 7);
}

GFX_BUILTIN(draw_get_lighting) { ScriptValue_SetReal(result, Light_State().lighting ? 1 : 0); }

}  // namespace gfx
