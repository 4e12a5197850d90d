#include "presentation/DrawingEffectScripts.h"

namespace ksl {

// Stand-in: text drawing lands with the fonts.
void drawTextXYXScaleYScaleAngleColorOutlinecolor(CInstance*, CInstance*, const Value&, double, double, double,
                                                   double, double, double, double) {
    ScriptTraceScope trace("ksl_Script_drawTextXYXScaleYScaleAngleColorOutlinecolor");
    StandIn_Note("drawTextXYXScaleYScaleAngleColorOutlinecolor");
}

}  // namespace ksl

KSL_SCRIPT(drawTextXYXScaleYScaleAngleColorOutlinecolor)
