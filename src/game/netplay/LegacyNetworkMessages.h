#pragma once
// Legacy network messages of the older networked match exchange.

#include "GameCode.h"

namespace ksl {

// Called at the start of every match frame; it has no effect.
void SteamUpdateMatch(CInstance* self, CInstance* other);
// The netplay library's input delay in frames.
double getNetworkFrameDelay(CInstance* self, CInstance* other);
// Empty hooks of the older exchange.
void SendLocalInput(CInstance* self, CInstance* other, double frame, double playerIndex, double grid);
void SteamReceiveNetworkPackets(CInstance* self, CInstance* other);
// Sends the buffer's bytes from 0 up to its position to every peer.
void WriteBufferToAllPeers(CInstance* self, CInstance* other, const Value& buffer);
// The older layer's start-up and upkeep, run by SteamNetworkingTest: the
// handles of its external functions, the Steam log-in check, the per-step
// calls (empty) and its debug text.
void dll_init(CInstance* self, CInstance* other);
void dll_free(CInstance* self, CInstance* other);
void SteamLoginClient(CInstance* self, CInstance* other, const Value& unused);
void UpdateSteamCallbacks(CInstance* self, CInstance* other);
void checkForTimeout(CInstance* self, CInstance* other);
void SteamOpenP2PConnections(CInstance* self, CInstance* other);
void DrawDebugText(CInstance* self, CInstance* other);

}  // namespace ksl
