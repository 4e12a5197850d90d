#pragma once
// The questions every piece of fencer logic asks about a fencer's state,
// and the one way to change it: a request that the fencer's own step
// applies later.

#include <initializer_list>

#include "GameCode.h"

namespace ksl {

// `fencer` is an instance id or an object index (every instance of it for
// the first five, its first instance for the other two).
bool isAlreadyCollapsing(CInstance* self, CInstance* other, double fencer);
bool isAlreadyStabbed(CInstance* self, CInstance* other, double fencer);
// Either of the two above: the fencer is going down, and no blow lands on it.
bool AlreadyStabbedOrCollapsing(CInstance* self, CInstance* other, double fencer);
bool isAttacking(CInstance* self, CInstance* other, double fencer);
bool isPushable(CInstance* self, CInstance* other, double fencer);
bool isOnGroundFencingInSomeWay(CInstance* self, CInstance* other, double fencer);
bool isKnockedDown(CInstance* self, CInstance* other, double fencer);
// A target that is no fencer writes "bad mojo" and answers false.
bool isDucking(CInstance* self, CInstance* other, double fencer);

// About the calling fencer.
// Whether its state is one of these (a value that is not a number is none).
bool StateIn(CInstance* self, std::initializer_list<double> states);
bool isCrouched(CInstance* self, CInstance* other);
bool isRolling(CInstance* self, CInstance* other);
bool isRunning(CInstance* self, CInstance* other);
bool isStateAttacking(CInstance* self, CInstance* other);

// Requests the state for the caller's next step; the last request wins.
void set_nextState(CInstance* self, CInstance* other, const Value& state);
// The same request made by another fencer (an id), as if it asked itself.
void set_nextStateOf(CInstance* self, CInstance* other, double fencer, const Value& state);

}  // namespace ksl
