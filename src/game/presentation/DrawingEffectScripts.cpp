#include "presentation/DrawingEffectScripts.h"

namespace ksl {

// Stand-in: text drawing lands with the fonts.
void drawTextXYXScaleYScaleAngleColorOutlinecolor(CInstance*, CInstance*, const Value&, double, double, double,
                                                   double, double, double, double) {
    ScriptTraceScope trace("ksl_Script_drawTextXYXScaleYScaleAngleColorOutlinecolor");
    StandIn_Note("drawTextXYXScaleYScaleAngleColorOutlinecolor");
}

// Stand-in: the dust particles come with the effects.
void makeDustAt(CInstance*, CInstance*, double x, double) {
    ScriptTraceScope trace("ksl_Script_makeDustAt");
    StandIn_Note("makeDustAt", x);
}

}  // namespace ksl

KSL_SCRIPT(drawTextXYXScaleYScaleAngleColorOutlinecolor)
KSL_SCRIPT(makeDustAt)
