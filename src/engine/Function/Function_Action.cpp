// The legacy drag-and-drop action built-ins. A stand-in until the action
// built-ins land: only the two that the game calls, each as stated whole.
#include "Function/Function_Action.h"

#include <cmath>

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Platform/Random.h"
#include "Run/Run_Command.h"

namespace {

// action_bounce(advanced, all): the bounce move of self, against solid
// instances only or against all.
void action_bounce(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    Command_MoveBounce(self, Arg_GetBool(argc, args, 0), Arg_GetBool(argc, args, 1));
    ScriptValue_SetReal(result, 0);
}

// action_if_dice(sides): always with one side or fewer; otherwise a chance
// of 1001 in (sides x 1000), from one number of the shared generator.
void action_if_dice(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    double sides = Arg_GetReal(argc, args, 0);
    bool yes = sides <= 1 || Random_Int(static_cast<int32_t>(std::nearbyint(sides * 1000))) < 1001;
    ScriptValue_SetReal(result, yes ? 1 : 0);
}

}  // namespace

void Action_RegisterFunctions() {
    Builtin_Register("action_bounce", action_bounce, 2, 0);
    Builtin_Register("action_if_dice", action_if_dice, 1, 0);
}
