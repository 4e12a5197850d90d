// The switching adapter.
#include "zq/transport/adapters/AdpSteamWrap.h"

#include "zq/core/LibraryStartUp.h"
#include "zq/transport/adapters/AdpKsl.h"
#include "zq/transport/adapters/AdpSteam.h"
#include "zq/transport/adapters/Adapter.h"

namespace ksl {

namespace {
// Field numbers in the wrapper record that create fills: both adapters are kept, and Side returns
// one of them.
constexpr int kSteamAdapter = 0;
constexpr int kKslAdapter = 1;

bool SteamSide() { return IsGlobal(kslVar_g_zq_has_steam); }
// A change of g_zq_has_steam between two calls sends the next call to the other record. Callers
// test SteamSide as well, since the function they pick must match the record returned here.
Value Side(const Value& adapter) { return zq_field(adapter, SteamSide() ? kSteamAdapter : kKslAdapter); }
}  // namespace

// Creates both adapters whatever the flag says, so that either side has its record when Side asks
// for it.
Value zq_net_adapters_AdpSteamWrap_create(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_net_adapters_AdpSteamWrap_create");
    Value adapter = zq_record_new(kslVar_mt_zq_net_adapters_AdpSteamWrap, 2);
    zq_set_field(adapter, kSteamAdapter, zq_net_adapters_AdpSteam_create(self, other));
    zq_set_field(adapter, kKslAdapter, zq_net_adapters_AdpKsl_create(self, other));
    zq_net_adapter_new();
    return adapter;
}

Value zq_net_adapters_AdpSteamWrap_host(CInstance* self, CInstance* other, const Value& adapter, double port,
                                        const Value& maxClients) {
    // The default is settled here, before the branch, so both adapters get the same limit.
    double most = maxClients.IsUndefined() ? 32 : maxClients.Real();
    if (SteamSide()) return zq_net_adapters_AdpSteam_host(self, other, Side(adapter), port, most);
    return zq_net_adapters_AdpKsl_host(self, other, Side(adapter), port, most);
}

Value zq_net_adapters_AdpSteamWrap_join(CInstance* self, CInstance* other, const Value& adapter, const Value& url,
                                        double port) {
    if (SteamSide()) return zq_net_adapters_AdpSteam_join(self, other, Side(adapter), url, port);
    return zq_net_adapters_AdpKsl_join(self, other, Side(adapter), url, port);
}

bool zq_net_adapters_AdpSteamWrap_send(CInstance* self, CInstance* other, const Value& adapter, const Value& socket,
                                       const Value& url, double port, double buffer, double size) {
    // The Steam send takes the socket as a Value and answers with one, hence True(). The UDP send
    // wants a number, so socket.Real() is read on that path alone.
    if (SteamSide())
        return zq_net_adapters_AdpSteam_send(self, other, Side(adapter), socket, url, port, buffer, size).True();
    return zq_net_adapters_AdpKsl_send(self, other, Side(adapter), socket.Real(), url, port, buffer, size);
}

double zq_net_adapters_AdpSteamWrap_update(CInstance* self, CInstance* other, const Value& adapter) {
    if (SteamSide()) zq_net_adapters_AdpSteam_update(self, other, Side(adapter));
    else zq_net_adapters_AdpKsl_update(self, other, Side(adapter));
    return 0;
}

double zq_net_adapters_AdpSteamWrap_destroyServer(CInstance* self, CInstance* other, const Value& adapter,
                                                  const Value& socket) {
    // On the Steam side nothing is closed and the answer is still 0: kSteamSocket is one number
    // shared by every peer, not a socket that belongs to one link. Callers such as zq_hub_close
    // can therefore call this without asking which side is in use.
    if (!SteamSide()) zq_net_adapters_AdpKsl_destroy(self, other, Side(adapter), socket.Real());
    return 0;
}

double zq_net_adapters_AdpSteamWrap_destroySocket(CInstance* self, CInstance* other, const Value& adapter,
                                                  const Value& socket) {
    return zq_net_adapters_AdpSteamWrap_destroyServer(self, other, adapter, socket);
}

// No branch on the function is needed here: zq_net_adapter_packet takes either side's record, and
// Side picks it.
double zq_net_adapters_AdpSteamWrap_packet(CInstance* self, CInstance* other, const Value& adapter, const Value& url,
                                           const Value& port, const Value& socket, double buffer, double size) {
    return zq_net_adapter_packet(self, other, Side(adapter), url, port, socket, buffer, size);
}

// Takes no adapter record, unlike the script-style send, and passes raw bytes on. The socket
// number matters to the UDP side alone. The hub's one-byte holepunch goes out through here too.
bool zq_adapter_send(int socket, const std::string& url, int port, const uint8_t* data, size_t n) {
    if (SteamSide()) return zq_net_adapters_AdpSteam_sendBytes(url, port, data, n);
    return zq_net_adapters_AdpKsl_sendBytes(socket, url, port, data, n);
}

}  // namespace ksl
