#include "presentation/DrawingEffectScripts.h"

namespace ksl {

// A stand-in until effects, overlays and rooms lands: nothing is drawn.
void drawTextXYXScaleYScaleAngleColorOutlinecolor(CInstance*, CInstance*, const Value&, double, double, double,
                                                   double, double, double, double) {
    ScriptTraceScope trace("ksl_Script_drawTextXYXScaleYScaleAngleColorOutlinecolor");
    StandIn_Note("drawTextXYXScaleYScaleAngleColorOutlinecolor");
}

// A stand-in until effects, overlays and rooms lands: no dust.
void makeDustAt(CInstance*, CInstance*, double x, double) {
    ScriptTraceScope trace("ksl_Script_makeDustAt");
    StandIn_Note("makeDustAt", x);
}

}  // namespace ksl

KSL_SCRIPT(drawTextXYXScaleYScaleAngleColorOutlinecolor)
KSL_SCRIPT(makeDustAt)
