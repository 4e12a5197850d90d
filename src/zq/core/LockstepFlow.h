#pragma once
// The netplay library's lockstep flow.

#include "GameCode.h"

namespace ksl {

// Ends the flow on the server for every peer; true when this peer closed it.
bool zq_flow_close(CInstance* self, CInstance* other);

}  // namespace ksl
