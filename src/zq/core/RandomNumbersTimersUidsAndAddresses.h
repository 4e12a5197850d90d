#pragma once
// The library's random source (the game's generator scripts when it
// registers them, else the engine's generator), its clock in milliseconds
// with a wait that does not count towards it, local UIDs, and address
// texts turned into integer handles and back.

#include "GameCode.h"

namespace ksl {

// The next value: the game's generator's result, else a real in [0, 1).
Value zq_random(CInstance* self, CInstance* other);
void zq_randomSetSeed(CInstance* self, CInstance* other, double seed);
// Seeds with a fresh seed from 1 to 2147483646, drawn after the engine's
// randomize.
void zq_randomize(CInstance* self, CInstance* other);

// current_time less the offset the waits added, in milliseconds.
double zq_getTimer(CInstance* self, CInstance* other);
// Waits ms milliseconds of the library clock, then moves the clock back by
// ms. It waits in slices of at most 1 ms and pumps the window between
// them, so the desktop never sees the game hang; the events pumped reach
// the game in its next step.
void zq_sleep(CInstance* self, CInstance* other, double ms);
// The same wait, slices and pump, with the library clock left to run: the
// flow's waits for late inputs, which count against their deadline.
void zq_wait(double ms);

// The next local UID; after 2147483647 come 1, 2, ...
double zq_uid_create(CInstance* self, CInstance* other);

// An address text as an integer handle, and back; each direction keeps its
// own cache.
Value zq_type_url_toInt(CInstance* self, CInstance* other, const Value& text);
Value zq_type_url_fromInt(CInstance* self, CInstance* other, const Value& handle);

}  // namespace ksl
