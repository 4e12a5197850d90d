#pragma once
// The script side of the Steam extension.

#include "GameCode.h"

namespace ksl {

// Whether the extension library's version is 100.
bool steam_net_check_version(CInstance* self, CInstance* other);
// The library's Steam layer; g_zq_has_steam is cleared without a client.
void zq_steam_init(CInstance* self, CInstance* other);
// The Steam layer's end at the game's end, and its asynchronous events.
void zq_steam_cleanup(CInstance* self, CInstance* other);
void zq_steam_SteamImpl_asyncEvent(CInstance* self, CInstance* other, const Value& event);

}  // namespace ksl
