#pragma once
// Sound-effect scripts: the one entry for every sound effect of the game,
// its special-sound records that the listener Ear keeps, and the scripts
// that choose what it plays.

#include "GameCode.h"

namespace ksl {

// Columns of a special-sound record (a 4 x 1 grid in Ear's specialSounds).
enum SpecialSoundColumn { kSoundEmitter = 0, kSoundEffect = 1, kSoundVoice = 2, kSoundTarget = 3 };
inline double SpecialSoundCell(double record, SpecialSoundColumn column) {
    const ScriptValue* cell = Ds_GridCell(record, column, 0);
    return cell ? Num(cell) : 0;
}

// Plain: (sound, x, y, loop) plays a voice at the point, its depth set by
// the global nextSoundVolume. The voice's id, or -1.
Value playSoundAtLoopEffect(CInstance* self, CInstance* other, double sound, double x, double y, double loop);
// With an effect: 1 follows the target's x, y and z (x and y unused),
// 2 plays at the point with a random pitch. The voice's id, or -1.
Value playSoundAtLoopEffect(CInstance* self, CInstance* other, double sound, double x, double y, double loop,
                            double effect, double target = kNoone);
// A new record with a new emitter in column 0, already in Ear's list.
double addSpecialSound(CInstance* self, CInstance* other);
// One of the fourteen screams; plays nothing.
double randomScream(CInstance* self, CInstance* other);
// Run by a fencer: the skid when it turns against its run.
void playSkids(CInstance* self, CInstance* other);
// A random sword ring at the running instance.
void playRandomRing(CInstance* self, CInstance* other);
// Moves the ClashPosition to the point and plays a random clash there.
void clashXY(CInstance* self, CInstance* other, double x, double y);
// Run by a fencer: a step and a rustle of cloth on the run's step frames.
void playFootsteps(CInstance* self, CInstance* other);

}  // namespace ksl
