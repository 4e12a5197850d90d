// The colour built-ins: colours from components and from hue, saturation
// and value, the components back, and the merge of two colours.
#include "Function/Function_GraphicsBuiltins.h"
#include "Graphics/Colour.h"

namespace gfx {

// 32-bit arithmetic without cutting the components: 300 red spills into green.
GFX_BUILTIN(make_colour_rgb) {
    GFX_NEED(3);
    uint32_t r = C(args, 0), g = C(args, 1), b = C(args, 2);
    ScriptValue_SetReal(result, static_cast<double>(static_cast<int32_t>(b * 65536u + g * 256u + r)));
}

GFX_BUILTIN(make_colour_hsv) {
    GFX_NEED(3);
    ColourTriple hsv = Colour_MakeTriple(I(args, 0), I(args, 1), I(args, 2));
    ScriptValue_SetReal(result, static_cast<double>(Colour_FromHSV(hsv)));
}

// Divisions toward zero, remainders with the dividend's sign.
GFX_BUILTIN(colour_get_red) {
    GFX_NEED(1);
    ScriptValue_SetReal(result, I(args, 0) % 256);
}
GFX_BUILTIN(colour_get_green) {
    GFX_NEED(1);
    ScriptValue_SetReal(result, (I(args, 0) / 256) % 256);
}
GFX_BUILTIN(colour_get_blue) {
    GFX_NEED(1);
    ScriptValue_SetReal(result, (I(args, 0) / 65536) % 256);
}

GFX_BUILTIN(colour_get_hue) {
    GFX_NEED(1);
    ScriptValue_SetReal(result, Colour_ToHSV(C(args, 0)).b0);
}
GFX_BUILTIN(colour_get_saturation) {
    GFX_NEED(1);
    ScriptValue_SetReal(result, Colour_ToHSV(C(args, 0)).b1);
}
GFX_BUILTIN(colour_get_value) {
    GFX_NEED(1);
    ScriptValue_SetReal(result, Colour_ToHSV(C(args, 0)).b2);
}

GFX_BUILTIN(merge_colour) {
    GFX_NEED(3);
    ScriptValue_SetReal(result, static_cast<double>(Colour_Merge(C(args, 0), C(args, 1), F(args, 2))));
}

}  // namespace gfx
