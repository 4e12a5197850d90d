#include "presentation/DrawingEffectScripts.h"

namespace ksl {

// Stand-in: text drawing lands with the fonts.
void drawTextXYXScaleYScaleAngleColorOutlinecolor(CInstance*, CInstance*, const Value&, double, double, double,
                                                   double, double, double, double) {
    ScriptTraceScope trace("ksl_Script_drawTextXYXScaleYScaleAngleColorOutlinecolor");
    StandIn_Note("drawTextXYXScaleYScaleAngleColorOutlinecolor");
}

}  // namespace ksl

ScriptValue* ksl_Script_drawTextXYXScaleYScaleAngleColorOutlinecolor(CInstance* self, CInstance* other,
                                                                     ScriptValue* result, int argc,
                                                                     ScriptValue** args) {
    using namespace ksl;
    drawTextXYXScaleYScaleAngleColorOutlinecolor(self, other, Value(Arg(argc, args, 0)), ArgReal(argc, args, 1),
                                                 ArgReal(argc, args, 2), ArgReal(argc, args, 3),
                                                 ArgReal(argc, args, 4), ArgReal(argc, args, 5),
                                                 ArgReal(argc, args, 6), ArgReal(argc, args, 7));
    return Return(result, 0);
}
