#pragma once
// Legacy network messages: the older network layer's scripts. The input
// delay goes to the netplay library; the packets go through handles of an
// old external library, kept in globals that nothing assigns any more, so
// they reach no one. Most scripts are empty entry points.

#include "GameCode.h"

namespace ksl {

// Calls the external function whose handle the global holds. A handle that
// was never assigned (not a number) names nothing: the call is skipped and
// `unbound` is the result, where the service would end the game.
template <class... A>
Value CallLegacyHandle(CInstance* self, CInstance* other, const CompiledNameCell& handle, const Value& unbound,
                       const A&... args) {
    Value id = Global(handle);
    if (!id.IsNumber()) return unbound;
    return Call(kslFunc_external_call, self, other, id, args...);
}

// The netplay library's input delay in frames, and setting it within 1 to
// 255 frames.
double getNetworkFrameDelay(CInstance* self, CInstance* other);
void setNetworkFrameDelay(CInstance* self, CInstance* other, double delay);
// Sends the buffer's bytes from 0 up to its position to every peer.
void WriteBufferToAllPeers(CInstance* self, CInstance* other, const Value& buffer);
// The older layer's start-up, run by SteamNetworkingTest: its handles are
// declared by the game data and never assigned; the Steam log-in check.
void dll_init(CInstance* self, CInstance* other);
void SteamLoginClient(CInstance* self, CInstance* other, const Value& unused);
// The older layer's test overlay: key help and the lobby texts.
void DrawDebugText(CInstance* self, CInstance* other);
// Leaves the old match, lobby and matchmaking while the test object lives.
void SteamTotallyCloseNetworking(CInstance* self, CInstance* other);

// Empty entry points: each ignores its arguments and returns 0.
void SteamUpdateMatch(CInstance* self, CInstance* other);
void GetPeerName(CInstance* self, CInstance* other);
void RequestGameState(CInstance* self, CInstance* other);
void ProcessNetworkBuffer(CInstance* self, CInstance* other);
void SendChat(CInstance* self, CInstance* other);
void SendGameState(CInstance* self, CInstance* other);
void SendLocalInput(CInstance* self, CInstance* other);
void SendPing(CInstance* self, CInstance* other);
void SendRTT(CInstance* self, CInstance* other);
void SendStartMatch(CInstance* self, CInstance* other);
void StartNetworkedGame(CInstance* self, CInstance* other);
void SteamGetPacketsAsBuffers(CInstance* self, CInstance* other);
void SteamOpenP2PConnections(CInstance* self, CInstance* other);
void SteamReceiveNetworkPackets(CInstance* self, CInstance* other);
void UpdateSteamCallbacks(CInstance* self, CInstance* other);
void checkForTimeout(CInstance* self, CInstance* other);
void dll_free(CInstance* self, CInstance* other);

}  // namespace ksl
