#pragma once
// Volume control: the master volume kept as the listener's depth, an
// instance's volume as its depth, the layered music's dip, and the mute
// pair that silences music and effects while the game is paused. A volume
// v and a depth z convert as z = 100000 * (1 - v).

#include "GameCode.h"

namespace ksl {

double getMasterVolume(CInstance* self, CInstance* other);
void setMasterVolume(CInstance* self, CInstance* other, double volume);
void turnDownMasterVolume(CInstance* self, CInstance* other);
void turnUpMasterVolume(CInstance* self, CInstance* other);
// The target is an instance id, or an object index for all its instances
// (getObjVolume reads the first).
double getObjVolume(CInstance* self, CInstance* other, double target);
void setObjVolume(CInstance* self, CInstance* other, double target, double volume);
// Sets (or, with add true, raises) every LayeredMusic's dip level.
void dipMusic(CInstance* self, CInstance* other, double amount, bool add);
void mute(CInstance* self, CInstance* other);
void unMute(CInstance* self, CInstance* other);

}  // namespace ksl
