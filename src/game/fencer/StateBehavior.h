#pragma once
// The fencer's behaviour in each state, once per frame: the body of the
// state the fencer is in, then one more frame on its stateCounter.
//
// A state's body is a row of the table in StateBehavior.cpp. To add one:
// define the body in the family's file (fencer/<Family>.cpp) as a
// StateBody, declare it in the family's header, include that header in
// StateBehavior.cpp and add the row {state, body} in the table's value
// order. A state given twice, or out of 1 to 95, does not compile.

#include "GameCode.h"

namespace ksl {

// One call of stateBehavior as a body sees it.
struct StateCall {
    // A body that ends the whole call without its frame on stateCounter
    // (the stabbed-ducking case) sets this to false and returns.
    bool countFrame = true;
};

using StateBody = void (*)(CInstance* self, CInstance* other, StateCall& call);

// Runs the body of the state cut toward zero (none for a value without
// one), then adds 1 to stateCounter unless the body ended the call.
void stateBehavior(CInstance* self, CInstance* other, double state);

}  // namespace ksl
