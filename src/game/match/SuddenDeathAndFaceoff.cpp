#include "match/SuddenDeathAndFaceoff.h"

namespace ksl {

// A stand-in until the match from start to end lands.
void update_faceoff(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_update_faceoff");
    StandIn_Note("update_faceoff");
}

// A stand-in until the match from start to end lands, as its neighbours
// state it whole.
void startSuddenDeath(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_startSuddenDeath");
    StandIn_Note("startSuddenDeath");
    for (const CompiledNameCell* var : {&kslVar_countDownTimer, &kslVar_faceoffTimer, &kslVar_leadingPlayerIndex}) {
        SetOf(obj::Match, *var, 0);
    }
    SetOf(obj::Match, kslVar_faceoff, 1);
    SetOf(obj::Match, kslVar_sudden_death, 1);
    int32_t room = -1;
    switch (Int(RealOf(obj::System, kslVar_level))) {
    case 20: room = rm::rCastleSuddenDeath; break;
    case 21: room = rm::rMinesSuddenDeath; break;
    case 22: room = rm::rSkySuddenDeath; break;
    case 23: room = rm::rWildsSuddenDeath; break;
    default: return;
    }
    Call(kslFunc_room_goto, self, other, room);
}

}  // namespace ksl

KSL_SCRIPT(update_faceoff)
KSL_SCRIPT(startSuddenDeath)
