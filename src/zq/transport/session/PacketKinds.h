#pragma once
// The session's packet kinds: the code byte each packet starts with, one
// list for the host's, the client's and the shared handlers (the hub's
// welcome is the hub's own, zqhub::kHubWelcome).

namespace ksl {

enum : int {
    kSlotRequest = 200, kSlotRelease = 201, kSlotUpdate = 202, kSlotCount = 203, kSlotAlias = 204,
    kSlotSwap = 205, kProbeReply = 209, kPeerAnnounce = 210, kHello = 211, kPingRequest = 214, kPingOrder = 215,
    kError = 229, kAuth = 240, kWelcome = 241, kRoundTrip = 242, kLeaving = 244, kDeparture = 245, kReplayInfo = 247,
    kReplayView = 248, kStart = 250, kStartGo = 251, kDelay = 252, kMessage = 253, kChat = 253, kBuffer = 254,
};
// The input state packet's code, written as a real.
constexpr double kStatePacket = 42;

}  // namespace ksl
