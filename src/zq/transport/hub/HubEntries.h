#pragma once
// The hub's list of public games as this side keeps it: one record per
// listed game in the hub's order, each probed by this side itself (a
// holepunch toward it once, then the probe form of the auth packet through
// a short-lived link) to learn its round trip and its taken and total
// slots from the host's probe reply.

#include <string>
#include <vector>

#include "GameCode.h"

namespace ksl {

struct ZqHubEntry {
    double uid = 0;
    std::string title;
    std::string url;
    double port = 0;
    Value socket;            // the hub link's socket, which reaches the host
    double rtt = 0;          // of the last answered probe, whole milliseconds
    double pingTime = 0;     // library clock of the outstanding probe; 0 for none
    double slotsTaken = 0;
    double slotsTotal = 0;
};

// The list (emptied by the list start, entry removals and the hub's close).
std::vector<ZqHubEntry>& zq_hub_entries();

// Probes the entry's host: the clock starts, the round trip goes back to 0,
// one holepunch toward its uid, then the probe.
void zq_hub_link_ping(CInstance* self, CInstance* other, ZqHubEntry& entry);
// A host's probe reply from url:port: the first entry of that exact
// endpoint with a probe outstanding takes the counts and its round trip.
void zq_hub_probe_reply(CInstance* self, CInstance* other, const std::string& url, double port, double taken,
                        double total);

}  // namespace ksl
