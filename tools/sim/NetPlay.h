#pragma once
// gorvath-sim online: one side of a session over the netplay library's UDP
// sockets. The host hosts, the joiner joins by address, or both go through
// the matchmaking hub in one of four roles, calling the library as the
// menus would; the session is made in the start-up room, before the
// scenario's room, and the scenario then runs from the flow's first frame
// on both sides alike.

#include <chrono>
#include <cstdint>
#include <string>

namespace sim {

struct NetOptions {
    enum class Role { None, Host, Join, Hub } role = Role::None;
    std::string address;  // the host's, for a join; the hub's
    int port = 0;         // the host's port (hosting on 0 lets the system pick); the hub's
    // Through the hub: host a public game, join the first public game with
    // a free slot once a list holds one, host a private game of hubName, or
    // join the private game of hubName.
    enum class HubRole { HostPublic, JoinPublic, HostPrivate, JoinPrivate } hubRole = HubRole::HostPublic;
    std::string hubName;
    // The hub's roles through Steam lobbies instead (the Steam broker that
    // KESTRUNE_STEAM_BROKER names stands in for Steam).
    bool steam = false;
    double timeoutSeconds = 60;  // the run's wall-clock limit, from the session's start
    int flowTimeoutMs = -1;      // g_zq_flow_timeout when 0 or more
    // The lobby's road to the flow: the joiner says "/ready 1" once it has
    // heard the host's settings (the arrival's last line) after its own
    // --say line, the host once it has heard the joiner's and the round trip
    // to it is measured; the host's lobby handler then starts the game.
    bool ready = false;
    std::string say;  // one lobby line, sent once both players are in
};

// A lobby line that reached this side's lobby handler from another slot
// (the runner watches the handler's calls).
void Net_Heard(const char* text, double slot);

// Whether this side hosts the session.
bool Net_Hosts(const NetOptions& options);
// "host-public", "join-public", "host-private:NAME" or "join-private:NAME".
bool Net_ParseHubRole(const std::string& text, NetOptions* options);

// Exit code of a run that passed its wall-clock limit.
constexpr int kNetTimedOut = 4;

using NetClock = std::chrono::steady_clock;

// Hosts or joins, then runs the library's network until the flow starts on
// this side: the host starts the session once its joiner is in the lobby
// with a measured round trip. False with the reason; `timedOut` when the
// deadline passed first.
bool Net_Start(const NetOptions& options, NetClock::time_point deadline, std::string* error, bool* timedOut);
// The System's chat log as "gorvath-sim: chat: <line>" lines on the
// standard error, oldest first.
void Net_PrintChat();
// Whether the flow runs, and its frame.
bool Net_FlowActive();
double Net_Frame();
// One flow frame as a line: the frame, its seed in hex, each slot's state
// as the library prints it, and the state hash.
std::string Net_FrameLine(uint64_t hash);
// The host's end: the flow's end to every peer, then the network runs until
// the peers have it (bounded by the deadline and a few seconds).
void Net_End(const NetOptions& options, NetClock::time_point deadline);

}  // namespace sim
