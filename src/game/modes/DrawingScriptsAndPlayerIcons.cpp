#include "modes/DrawingScriptsAndPlayerIcons.h"

namespace ksl {

// Stand-in, as stated whole.
void setLightingLightDarkAlpha(CInstance*, CInstance*, double light, double dark, double alpha) {
    ScriptTraceScope trace("ksl_Script_setLightingLightDarkAlpha");
    SetOf(obj::System, kslVar_lightAmount, light);
    SetOf(obj::System, kslVar_darkAmount, dark);
    SetOf(obj::System, kslVar_darknessAlpha, alpha);
}

}  // namespace ksl

ScriptValue* ksl_Script_setLightingLightDarkAlpha(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                                  ScriptValue** args) {
    using namespace ksl;
    setLightingLightDarkAlpha(self, other, ArgReal(argc, args, 0), ArgReal(argc, args, 1), ArgReal(argc, args, 2));
    return Return(result, 0);
}
