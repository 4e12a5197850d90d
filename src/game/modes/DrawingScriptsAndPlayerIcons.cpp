#include "modes/DrawingScriptsAndPlayerIcons.h"

namespace ksl {

// A stand-in until match-facing scripts lands, as stated whole.
void setLightingLightDarkAlpha(CInstance*, CInstance*, double light, double dark, double alpha) {
    ScriptTraceScope trace("ksl_Script_setLightingLightDarkAlpha");
    SetOf(obj::System, kslVar_lightAmount, light);
    SetOf(obj::System, kslVar_darkAmount, dark);
    SetOf(obj::System, kslVar_darknessAlpha, alpha);
}

}  // namespace ksl

KSL_SCRIPT(setLightingLightDarkAlpha)
