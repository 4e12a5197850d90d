// The Steam broker's messages as either end reads them: the broker the
// wrapper's, the wrapper the broker's (one reader serves both). A message
// that reads must write back to the same bytes, and a lobby list's filters
// must apply to any lobby's data.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/SteamBrokerMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    steambroker::Message m;
    if (!steambroker::Decode(data, size, &m)) return 0;
    const std::vector<uint8_t> again = steambroker::Encode(m);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    for (const steambroker::ListedLobby& l : m.lobbies) steambroker::Matches(l.data, m.filters);
    steambroker::Matches(m.data, m.filters);
    return 0;
}
