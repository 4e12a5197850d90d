#include "presentation/SoundEffectScripts.h"

#include "Function/Function_Math.h"

namespace ksl {

// A stand-in until presentation basics lands: nothing sounds, but the random
// pitch of the varied effect is drawn, so that the shared generator runs the
// same with sound or without.
Value playSoundAtLoopEffect(CInstance*, CInstance*, double sound, double, double, double, double effect) {
    ScriptTraceScope trace("ksl_Script_playSoundAtLoopEffect");
    StandIn_Note("playSoundAtLoopEffect", sound);
    if (Int(effect) == 2) Math_RandomRange(0.9, 1.1);
    SetGlobal(kslVar_nextSoundVolume, 1);
    return Value(-1);
}

// A stand-in until presentation basics lands, with the clash's one draw among
// the three sounds.
void clashXY(CInstance* self, CInstance* other, double x, double y) {
    ScriptTraceScope trace("ksl_Script_clashXY");
    for (With w(self, other, obj::ClashPosition); w.Next();) {
        Set(self, kslVar_x, x);
        Set(self, kslVar_y, y);
        SetGlobal(kslVar_nextSoundVolume, 0.85);
        double sound = Call(kslFunc_choose, self, other, snd::sfxSwordOnSword1, snd::sfxSwordOnSword2,
                             snd::sfxSwordOnSword3).Real();
        playSoundAtLoopEffect(self, other, sound, x, y, 0, 2);
    }
}

}  // namespace ksl

using namespace ksl;

ScriptValue* ksl_Script_playSoundAtLoopEffect(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                              ScriptValue** args) {
    return Return(result, playSoundAtLoopEffect(self, other, ArgReal(argc, args, 0), ArgReal(argc, args, 1),
                                                ArgReal(argc, args, 2), ArgReal(argc, args, 3),
                                                argc > 4 ? ArgReal(argc, args, 4) : -1));
}

KSL_SCRIPT(clashXY)
