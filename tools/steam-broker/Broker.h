#pragma once
// The local Steam broker: what the Steam wrapper (src/platform/SteamWrapper)
// relies on of Steam, for play and tests on one machine. It gives every
// process a 64-bit id, keeps lobbies (type, member limit, owner handed on
// when the owner leaves, members, data), answers searches, joins and
// invitations, routes peer-to-peer packets to per-receiver queues and can
// inject faults. It serves one Unix datagram socket and keeps no files.

#include <cstdint>
#include <string>

namespace steambroker {

struct BrokerOptions {
    std::string socketPath;
    uint64_t seed = 1;
    double drop = 0;        // chance a packet is lost
    double duplicate = 0;   // chance a packet arrives twice
    int delayMs = 0;        // every packet is held this long
    int refuseCreates = 0;  // the first n lobby creations fail
    int strangerMs = 0;     // a user in no lobby sends every client a packet this often (0: none)
    std::string inviteTo;   // whom the invite overlay asks to join (the name a wrapper gave)
    bool verbose = false;
};

// Serves until a SIGINT or SIGTERM, or for `seconds` when above 0. False
// with the reason when the socket cannot be made.
bool Broker_Run(const BrokerOptions& options, double seconds, std::string* error);

}  // namespace steambroker
