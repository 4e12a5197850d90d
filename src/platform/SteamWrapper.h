#pragma once
// The Steam wrapper extension "Steamworks.ksl.dll" as an in-process
// provider. Steam is absent on this platform: the wrapper speaks to a local
// broker (tools/steam-broker) over a Unix datagram socket whose path the
// environment variable KESTRUNE_STEAM_BROKER names. Without the variable,
// or with no broker answering, steam_net_init_cpp fails and every Steam
// call answers as for a user who is not logged on.
//
// Ids cross as two reals, the high and the low 32 bits, each 0 to
// 2^32 - 1. Lobby results and join requests arrive as asynchronous Steam
// events (kind 69) with "event_type", "success", "lobby_id_high" and
// "lobby_id_low", posted from steam_net_update.

#include <cstdint>

// Registers the provider under "Steamworks.ksl.dll" (idempotent).
void SteamWrapper_Register();
// The provider's export of that name, or null.
void* SteamWrapper_Find(const char* exportName);
// Disconnects from the broker and forgets every lobby and packet (tests).
void SteamWrapper_Reset();

constexpr int32_t kSteamAsyncEventKind = 69;
