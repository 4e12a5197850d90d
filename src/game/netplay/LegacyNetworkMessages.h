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

}  // namespace ksl
