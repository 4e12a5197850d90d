#include "modes/PlayerColoursAndTimeText.h"

namespace ksl {

// A stand-in until preferences and records lands (the script moves to
// Preferences.cpp).
void loadMiscPrefs(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_loadMiscPrefs");
    StandIn_Note("loadMiscPrefs");
}

// A stand-in until preferences and records lands: the fixed colours,
// without the players' choices, the ladder's opponents and the rainbow.
double getPlayerColor(CInstance*, CInstance*, double index) {
    ScriptTraceScope trace("ksl_Script_getPlayerColor");
    static const double kColours[] = {0, 65535, 4235519, 62642, 9895680, 16045056, 4658687, 16738045, 16737894,
                                      16777215};
    int i = Int(index);
    return i >= 0 && i < 10 ? kColours[i] : 0;
}

}  // namespace ksl

KSL_SCRIPT(loadMiscPrefs)
KSL_SCRIPT(getPlayerColor)
