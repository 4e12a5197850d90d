// The engine socket readers on arbitrary bytes; the first byte picks one:
// 0 a TCP stream over a socket pair, cut in two at a point the second byte
// gives; 1 the reliable-UDP filter; 2 a server's connection awaiting its
// login. Nothing may be read past what arrived.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "Networking/ReliableUdp.h"
#include "Networking/vxServer.h"
#include "Networking/vxSocket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t mode = data[0] % 3, cut = data[1];
    data += 2;
    size -= 2;
    if (mode == 1) {
        ReliableUdp_Filter(0, data, int(size), "127.0.0.1", 9);
        return 0;
    }
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
    vxSocket* s = new vxSocket(pair[0], 0, true);
    if (mode == 0) {
        size_t first = size * cut / 255;
        // The reader may close its end (a packet over the limit): no SIGPIPE.
        if (send(pair[1], data, first, MSG_NOSIGNAL) >= 0) s->ReceiveStream(nullptr);
        if (send(pair[1], data + first, size - first, MSG_NOSIGNAL) >= 0) s->ReceiveStream(nullptr);
    } else {
        vxServer server(false);
        s->state = 1;
        server.clients.Add(s);
        server.HandleClientData(s, data, int(size));
    }
    delete s;
    close(pair[1]);
    ReliableUdp_Reset();
    return 0;
}
