#pragma once
// Slot events: the owner of a player slot leaves, or the slot passes to
// another UID (or did so in a replay, which keeps no UID), at the frame of
// the input state that carries the event. Values of the enum
// zq_input_StateEvent; the two without an argument are made once by
// zq_init and shared.

#include "GameCode.h"

namespace ksl {

enum ZqStateEventKind { kEventLeaving = 0, kEventOwnerChange = 1, kEventOwnerChangeRe = 2 };

Value zq_input_StateEvent_Leaving_new(CInstance* self, CInstance* other);
Value zq_input_StateEvent_OwnerChange(double uid);
Value zq_input_StateEvent_OwnerChangeRe_new(CInstance* self, CInstance* other);

}  // namespace ksl
