// The UDP adapter over the engine's sockets.
#include "zq/transport/adapters/AdpKsl.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Networking/Network_Table.h"
#include "platform/Socket.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/transport/adapters/Adapter.h"
#include "zq/transport/net/IncomingTraffic.h"

namespace ksl {

namespace {
constexpr int kUdp = 1;
constexpr int kAttempts = 1024;
// Datagrams one update hands on at most, so a flood cannot hold the frame.
constexpr int kPerUpdate = 4096;

// The sockets that update drains and wait listens on, entered by Own and taken out by destroy.
std::vector<int> s_ownSockets;

// Marks a new socket as the library's and lists it for update. A negative id, meaning that no
// socket was made, passes through unmarked for the caller to judge.
int Own(int id) {
    if (id >= 0) {
        Network_SetLibraryOwned(id, true);
        s_ownSockets.push_back(id);
    }
    return id;
}
}  // namespace

Value zq_net_adapters_AdpKsl_create(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_net_adapters_AdpKsl_create");
    Value adapter = zq_record_new(kslVar_mt_zq_net_adapters_AdpKsl, 0);
    zq_net_adapter_new();
    return adapter;
}

Value zq_net_adapters_AdpKsl_host(CInstance*, CInstance*, const Value&, double port, double) {
    ScriptTraceScope trace("ksl_Script_zq_net_adapters_AdpKsl_host");
    int id = Own(Network_CreateSocket(kUdp, true, int(port)));
    return id >= 0 ? Value(double(id)) : Value();
}

Value zq_net_adapters_AdpKsl_join(CInstance*, CInstance*, const Value&, const Value&, double) {
    ScriptTraceScope trace("ksl_Script_zq_net_adapters_AdpKsl_join");
    // Makes no contact with the host: UDP needs no connection, and each send names its own
    // address. Unlike host, a failure comes back as the negative id and not as undefined.
    return Value(double(Own(Network_CreateSocket(kUdp, false, 0))));
}

bool zq_net_adapters_AdpKsl_sendBytes(double socket, const std::string& url, int port, const uint8_t* data, size_t n) {
    // The name is looked up once: the attempts are for a send that fails for
    // the moment, not for a name that does not resolve or a missing socket.
    uint32_t address = 0;
    if (Socket_Resolve(url.c_str(), &address) != 0) return false;
    char ip[16];
    Socket_AddressText(address, ip);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // A result of at least n is success, -1 ends the attempts at once, and other results try
        // again without a pause.
        int sent = Network_SendDatagram(int(socket), ip, port, data, int(n));
        if (sent >= int(n)) return true;
        if (sent == -1) return false;
    }
    return false;
}

bool zq_net_adapters_AdpKsl_send(CInstance*, CInstance*, const Value&, double socket, const Value& url, double port,
                                 double buffer, double size) {
    ScriptTraceScope trace("ksl_Script_zq_net_adapters_AdpKsl_send");
    IBuffer* b = Buffer_Get(int32_t(buffer));
    // A size of 0 or of the whole buffer is accepted; a larger one would read past the buffer's
    // end.
    if (!b || size < 0 || size > b->GetSize() || !url.IsString()) return false;
    return zq_net_adapters_AdpKsl_sendBytes(socket, url.Text(), int(port), b->GetData(), size_t(size));
}

void zq_net_adapters_AdpKsl_update(CInstance* self, CInstance* other, const Value&) {
    ScriptTraceScope trace("ksl_Script_zq_net_adapters_AdpKsl_update");
    // Large enough for the biggest UDP payload, so no datagram is cut short. It is shared by all
    // calls and overwritten by the next read, so a handler must copy what it wants to keep.
    static std::vector<uint8_t> datagram(65536);
    int handed = 0;
    // A copy: a handler may close sockets.
    std::vector<int> sockets = s_ownSockets;
    // The count in handed runs across all sockets of this call. If the first socket uses up the
    // 4096, the others wait for the next update.
    for (int id : sockets) {
        // A slot the library no longer holds may serve someone else now.
        while (handed < kPerUpdate && Network_IsLibraryOwned(id)) {
            char ip[16];
            int port = 0;
            long n = Network_ReadDatagram(id, datagram.data(), long(datagram.size()), ip, &port);
            // A negative result ends this socket's turn. An empty datagram gives 0 and is still
            // handed on.
            if (n < 0) break;
            ++handed;
            zq_net_handle_datagram(self, other, double(id), ip, port, datagram.data(), size_t(n));
        }
    }
}

void zq_net_adapters_AdpKsl_wait(double ms) {
    std::vector<int> fds;
    // Sockets without a valid descriptor are left out of the wait.
    for (int id : s_ownSockets)
        if (int fd = Network_SocketDescriptor(id); fd >= 0) fds.push_back(fd);
    // The extra element keeps the array from being empty when there are no sockets, and the
    // parentheses start the flags as false.
    std::unique_ptr<bool[]> ready(new bool[fds.size() + 1]());
    // A negative time becomes 0 and a fraction is dropped, so 2.7 waits at most 2 ms. The flags
    // are not read afterwards: update tries every socket anyway.
    Socket_WaitAnyReadable(fds.data(), int(fds.size()), ready.get(), int(std::max(0.0, ms)));
}

void zq_net_adapters_AdpKsl_destroy(CInstance*, CInstance*, const Value&, double socket) {
    ScriptTraceScope trace("ksl_Script_zq_net_adapters_AdpKsl_destroy");
    int id = int(socket);
    // The id leaves the list before the slot is destroyed, so that update does not go on to drain
    // a later socket given the same number.
    s_ownSockets.erase(std::remove(s_ownSockets.begin(), s_ownSockets.end(), id), s_ownSockets.end());
    Network_DestroySlot(id);
}

}  // namespace ksl
