#include "match/SuddenDeathAndFaceoff.h"

#include "presentation/SoundEffectScripts.h"
#include "stages/Levels.h"

namespace ksl {

namespace {

constexpr double kTickEvery = 60;  // frames between the face-off's ticks

// The sudden-death room of each stage, by level code.
struct Stage {
    int level;
    double room;
};
constexpr Stage kStages[] = {{kCastle, rm::rCastleSuddenDeath}, {kMines, rm::rMinesSuddenDeath},
                             {kSky, rm::rSkySuddenDeath},    {kWilds, rm::rWildsSuddenDeath}};

// The sudden-death room of the System's level; -1 for a level without one.
double SuddenDeathRoom() {
    const int level = Int(RealOf(obj::System, kslVar_level));
    for (const Stage& stage : kStages) {
        if (stage.level == level) return stage.room;
    }
    return -1;
}

}  // namespace

// The last tick sounds at 0 like the others; a timer already at 0 (sudden
// death) ends the face-off at -1 without one.
void update_faceoff(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_update_faceoff");
    if (!Is(self, kslVar_faceoff)) return;
    Add(self, kslVar_faceoffTimer, -1);
    const double timer = Real(self, kslVar_faceoffTimer);
    if (Le(timer, 0)) Set(self, kslVar_faceoff, 0);
    if (Eq(Mod(timer, kTickEvery), 0)) {
        playSoundAtLoopEffect(self, other, snd::sndPickup, RealOf(obj::Ear, kslVar_x), RealOf(obj::Ear, kslVar_y), 0);
    }
}

// A level without a stage keeps the room; the fields are set all the same.
void startSuddenDeath(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_startSuddenDeath");
    for (With w(self, other, obj::Match); w.Next();) {
        for (const CompiledNameCell* var :
             {&kslVar_countDownTimer, &kslVar_faceoffTimer, &kslVar_leadingPlayerIndex}) {
            Set(self, *var, 0);
        }
        Set(self, kslVar_faceoff, 1);
        Set(self, kslVar_sudden_death, 1);
        const double room = SuddenDeathRoom();
        if (room >= 0) Call(kslFunc_room_goto, self, other, room);
    }
}

// Sudden death leaves the face-off on at 0 for the room it goes to; until
// that room starts it has not begun.
bool leavingForSuddenDeath(CInstance* self) {
    if (!Is(self, kslVar_sudden_death) || !Is(self, kslVar_faceoff) || Gt(Real(self, kslVar_faceoffTimer), 0)) {
        return false;
    }
    const double room = SuddenDeathRoom();
    return room >= 0 && !Eq(Real(self, kslVar_room), room);
}

}  // namespace ksl

KSL_SCRIPT(update_faceoff)
KSL_SCRIPT(startSuddenDeath)
