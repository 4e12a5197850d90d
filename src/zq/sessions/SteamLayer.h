#pragma once
// The library's Steam layer: whether the Steam extension can be used (its
// version check at library start), the switch that turns Steam use on and
// off, the per-frame callbacks and the dispatch of the asynchronous Steam
// events to the lobby and the lobby list.

#include "GameCode.h"

namespace ksl {

void zq_steam_init(CInstance* self, CInstance* other);
// True when the switch has the asked value afterwards.
bool zq_steam_set_active(CInstance* self, CInstance* other, const Value& flag);
void zq_steam_update(CInstance* self, CInstance* other);
void zq_steam_cleanup(CInstance* self, CInstance* other);
void zq_steam_setPlayedWith(CInstance* self, CInstance* other, const Value& id);

bool zq_steam_SteamImpl_init(CInstance* self, CInstance* other);
void zq_steam_SteamImpl_update(CInstance* self, CInstance* other);
Value zq_steam_SteamImpl_getLocalAlias(CInstance* self, CInstance* other);
void zq_steam_SteamImpl_setPlayedWith(CInstance* self, CInstance* other, const Value& id);
void zq_steam_SteamImpl_asyncEvent(CInstance* self, CInstance* other, const Value& event);
void zq_steam_SteamImpl_cleanup(CInstance* self, CInstance* other);

// The Steam layer's switch (g_zq_steam_is_active).
inline bool zq_steam_active() { return IsGlobal(kslVar_g_zq_steam_is_active); }
// A Steam debug line of the category, only while g_zq_debug_steam is on.
void zq_steam_log(CInstance* self, CInstance* other, const char* category, const Value& text);

}  // namespace ksl
