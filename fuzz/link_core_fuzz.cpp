// The netplay link core fed arbitrary datagram sequences: each datagram is
// a length byte and that many bytes; a link must read none past them, hold
// no more than its bounds, and answer within its budget.
#include <cstddef>
#include <cstdint>

#include "zq/transport/link/Link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int64_t now = 0;
    size_t answered = 0;
    zqlink::LinkServices services;
    services.now = [&] { return now; };
    services.send = [&](int, const std::string&, int, const uint8_t*, size_t) { return ++answered, true; };
    services.onMessage = [](zqlink::Link&, const uint8_t*, size_t) {};
    zqlink::Link link(services, true, 0, "peer", 1);
    link.controller = zqlink::kControllerCurrent;
    uint8_t kept[64] = {1, 2, 3};
    for (int i = 0; i < 40; ++i) link.Send(kept, sizeof kept);
    for (size_t at = 0; at < size;) {
        size_t n = data[at++];
        if (n > size - at) n = size - at;
        link.Handle(data + at, n);
        at += n;
        now += 37;
        link.Update();
    }
    if (link.heldBytes > zqlink::kHoldBytes || link.recvBuffer.size() > zqlink::kMessageLimit) __builtin_trap();
    return 0;
}
