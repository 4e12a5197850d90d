#pragma once
// The script side of the Steam extension.

#include "GameCode.h"

namespace ksl {

// Whether the extension library's version is 100.
bool steam_net_check_version(CInstance* self, CInstance* other);

}  // namespace ksl
