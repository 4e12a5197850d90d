// The engine socket: options, connects and the client handshake, sends,
// the rebuilding of framed packets from a stream, datagrams and delivery.
#include "Networking/vxSocket.h"

#include <algorithm>
#include <cstring>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Code/Console.h"
#include "Core/RunOptions.h"
#include "Networking/Network_Table.h"
#include "Networking/Network_Wire.h"
#include "Networking/ReliableUdp.h"
#include "Networking/vxServer.h"
#include "Platform/Timing.h"
#include "platform/Socket.h"

namespace {
// Serials start at 1 and both constructors take the next one.
uint64_t s_nextSerial = 1;

// Stays silent when the platform has no text for the last error. The text goes through "%s" so
// that a percent sign in it is not read as a format.
void ReportError() {
    const char* text = Socket_ErrorText(Socket_LastError());
    if (*text) g_OutputConsole.Output("%s", text);
}

bool Resolve(const char* host, uint32_t* address) { return Socket_Resolve(host, address) == 0; }
}  // namespace

vxSocket::vxSocket(int t) : type(t), serial(s_nextSerial++) {}

vxSocket::vxSocket(int d, int t, bool withBuffer) : descriptor(d), type(t), serial(s_nextSerial++) {
    // A socket made without a buffer gets one later, when ReceiveStream finds it empty.
    if (withBuffer) AllocReceiveBuffer(4096);
}

vxSocket::~vxSocket() { Close(); }

// Only the last hold to end frees a doomed socket: with two nested holds busy goes 2, 1, 0 and the
// delete comes at 0. After that the pointer is dead, so a reader must not touch its members once
// its hold has ended.
vxSocketBusy::~vxSocketBusy() {
    if (--socket->busy == 0 && socket->doomed) delete socket;
}

void vxSocket_Destroy(vxSocket* socket) {
    if (!socket) return;
    if (socket->busy > 0) {
        // Only the descriptor goes now, which makes the reader's loop stop. Close would also empty
        // the receive buffer, whose bytes the running delivery may still be using.
        socket->CloseDescriptor();
        socket->doomed = true;
    } else {
        delete socket;
    }
}

void vxSocket::AllocReceiveBuffer(int size) { receive.assign(size_t(size), 0); }

int vxSocket::CreateForType() {
    if (descriptor < 0) descriptor = Socket_Create(type == 1);
    return descriptor < 0 ? -1 : 0;
}

int vxSocket::Open() {
    if (type != 0 && type != 1) return -1;
    // A descriptor that already exists is kept, so Open can follow CreateForType or an earlier
    // Open that failed on an option.
    if (descriptor < 0) {
        descriptor = Socket_Create(type == 1);
        if (descriptor < 0) {
            g_OutputConsole.Output("Error: Can't create socket\n");
            return -1;
        }
    }
    // No-delay and linger are TCP options, so UDP skips them. With debugger set, linger is on with
    // a time of 0, the same setting SetAbortiveClose makes.
    if (type != 1) {
        if (Socket_SetNoDelay(descriptor) != 0) {
            g_OutputConsole.Output("Error (0x%8x): Could not set socket option\n", Socket_LastError());
            return -1;
        }
        if (Socket_SetLinger(descriptor, debugger, 0) != 0) {
            g_OutputConsole.Output("Error (0x%08x): Could not set socket option\n", Socket_LastError());
            return -1;
        }
    }
    // Failing to go non-blocking is logged but does not fail Open; the result is that of the
    // timeouts.
    if (Socket_SetNonBlocking(descriptor, true) != 0) g_OutputConsole.Output("Error: Can't put socket into ASYNC mode\n");
    return SetTimeouts(receiveTimeout, sendTimeout);
}

int vxSocket::Bind(int port) {
    int r = Socket_Bind(descriptor, port);
    if (r == 0) return 0;
    // The plain bind is tried first and SO_REUSEADDR is set only after it fails, so the option
    // stays off for a port that was free. The second attempt's result is the one returned.
    g_OutputConsole.Output("Error (0x%8x): Can't bind port\n", Socket_LastError());
    g_OutputConsole.Output("Setting SO_REUSEADDR and retrying...");
    Socket_SetReuseAddress(descriptor);
    r = Socket_Bind(descriptor, port);
    if (r != 0) g_OutputConsole.Output("Error (0x%8x): Can't bind port even with SO_REUSEADDR\n", Socket_LastError());
    return r;
}

int vxSocket::BindLoopback(int port) {
    int r = Socket_BindLoopback(descriptor, port);
    if (r != 0) g_OutputConsole.Output("Error (0x%8x): Can't bind port\n", Socket_LastError());
    return r;
}

int vxSocket::Listen(int backlog) {
    int r = Socket_Listen(descriptor, backlog);
    if (r != 0) g_OutputConsole.Output("Error: Can't listen to socket\n");
    return r;
}

int vxSocket::Accept(uint32_t* address, int* port) {
    // Returns the bare descriptor and keeps no record of it, so the caller must wrap or close it.
    int c = Socket_Accept(descriptor, address, port);
    if (c < 0) ReportError();
    return c;
}

int vxSocket::SetTimeouts(int receiveMs, int sendMs) {
    // The values are stored even without a descriptor, and Open applies them once it has made one.
    receiveTimeout = receiveMs;
    sendTimeout = sendMs;
    if (descriptor < 0) return 0;
    return Socket_SetTimeouts(descriptor, receiveMs, sendMs, nullptr);
}

int vxSocket::SetAbortiveClose() { return descriptor < 0 ? -1 : Socket_SetLinger(descriptor, true, 0); }

int vxSocket::CloseDescriptor() {
    if (descriptor < 0) return -1;
    Socket_Close(descriptor);
    // The -1 makes a second call return early. Otherwise it could close an unrelated descriptor to
    // which the system had since given the same number.
    descriptor = -1;
    return 0;
}

// May run more than once, and the destructor runs it again: each step leaves its field empty, null
// or -1.
void vxSocket::Close() {
    receive.clear();
    receive.shrink_to_fit();
    sendBuffer.clear();
    delete packetBuffer;
    packetBuffer = nullptr;
    CloseDescriptor();
    if (broadcastDescriptor >= 0) Socket_Close(broadcastDescriptor);
    broadcastDescriptor = -1;
}

// ---- Connecting -----------------------------------------------------------------------------

int vxSocket::ConnectRaw(const char* host, int port) {
    // Returns -2 for a host that does not resolve, -1 for any other failure and 0 for success.
    // With non-blocking connects, 0 only means that the attempt has begun and PollConnect will
    // report how it ends.
    uint32_t address = 0;
    // An unresolvable host is its own failure, apart from a failed connect.
    if (!Resolve(host, &address)) return -2;
    Socket_AddressText(address, peerIp);
    peerAddress = address;
    peerPort = port;
    if (descriptor < 0 && (descriptor = Socket_Create(false)) < 0) return -1;
    Socket_SetNoDelay(descriptor);
    // Non-blocking mode lets Socket_Connect return at once, so the wait below is bounded by
    // connectTimeoutMs and not by the system's own limit.
    if (Socket_SetNonBlocking(descriptor, true) != 0)
        g_OutputConsole.Output("ioctlsocket failed with error: %ld\n", long(Socket_LastError()));
    int r = Socket_Connect(descriptor, address, port);
    if (r < 0) {
        ReportError();
        CloseDescriptor();
        return -1;
    }
    if (g_NetworkConfig.nonBlockingConnects) {
        // Socket_Connect gives 1 for a connect under way and 0 for one already made. Both end up
        // pending, so the result is posted from PollConnect either way.
        connectPending = r == 1;
        connectStart = Timing_NowMicros();
        if (r == 0) {   // loopback may connect at once: the next poll reports it
            connectPending = true;
        }
        return 0;
    }
    // A connect that is already made skips the wait. The 2 stands for "writable", the same bit
    // PollConnect tests.
    int ready = r == 0 ? 2 : Socket_Wait(descriptor, true, true, g_NetworkConfig.connectTimeoutMs);
    if (ready == 0) {
        g_OutputConsole.Output("Socket timeout connecting\n");
        CloseDescriptor();
        return -1;
    }
    // A descriptor that is ready with a pending error did not connect.
    if (Socket_PendingError(descriptor) != 0) {
        CloseDescriptor();
        return -1;
    }
    // The synchronous path goes back to blocking mode. ReadUpTo then asks for no more than is
    // already pending, so its reads do not stall.
    Socket_SetNonBlocking(descriptor, false);
    return 0;
}

int vxSocket::ReadUpTo(int n) {
    int total = 0;
    for (;;) {
        int pending = Pending();
        if (pending <= 0) break;
        // Bytes are appended after those already received. With 4000 held, 200 pending and a
        // 4096-byte buffer, 4200 does not fit, so it grows to 4200 + 16384 = 20584.
        if (received + pending > int(receive.size())) receive.resize(size_t(received + pending + 16384));
        // The limit on n leaves later bytes in the socket, so reading the greeting does not
        // swallow what follows it.
        int want = std::min({n - total, pending, int(receive.size()) - received});
        if (want <= 0) break;
        long got = Socket_Recv(descriptor, receive.data() + received, size_t(want), false, nullptr);
        if (got <= 0) break;
        received += int(got);
        total += int(got);
        if (total >= n) break;
    }
    return total;
}

// Reads until n bytes have come, calling the servers meanwhile (a server in
// this process must answer); returns what came.
int vxSocket::WaitRead(int ms, int n) {
    int64_t end = Timing_NowMicros() + int64_t(ms) * 1000;
    // Counting restarts at 0, so the awaited bytes lie at the start of receive, where Connect
    // checks them.
    received = 0;
    while (received < n) {
        ReadUpTo(n - received);
        // The clock is checked after the read, so bytes that came during the last wait still
        // count. The descriptor is checked too, before it is waited on.
        if (received >= n || Timing_NowMicros() > end || descriptor < 0) break;
        Network_PollServers();
        // Waits at most 1 ms for data, so the loop neither spins nor leaves the servers uncalled
        // for long.
        Socket_Wait(descriptor, true, false, 1);
    }
    return received;
}

int vxSocket::Connect(const char* host, int port) {
    int r = ConnectRaw(host, port);
    if (r != 0) return r;
    if (g_NetworkConfig.nonBlockingConnects) {
        // Nothing is exchanged yet: the flag tells PollConnect to run the greeting and login once
        // the connect completes.
        handshakeWanted = true;
        return 0;
    }
    if (receive.size() < 64) AllocReceiveBuffer(4096);
    // The order is fixed: greeting in, login out, reply in. The && chains stop at the first step
    // that is short or wrong, and the descriptor is then closed.
    bool ok = WaitRead(5000, NETWORK_GREETING_SIZE) == NETWORK_GREETING_SIZE &&
              Network_IsGreeting(receive.data(), NETWORK_GREETING_SIZE);
    if (ok) {
        uint8_t login[NETWORK_LOGIN_SIZE];
        Network_WriteLogin(login);
        ok = Send(login, NETWORK_LOGIN_SIZE) == NETWORK_LOGIN_SIZE &&
             WaitRead(5000, NETWORK_REPLY_SIZE) == NETWORK_REPLY_SIZE &&
             Network_IsReply(receive.data(), NETWORK_REPLY_SIZE);
    }
    received = 0;
    if (!ok) {
        CloseDescriptor();
        return -1;
    }
    g_OutputConsole.Output("Socket Connected.\n");
    return 0;
}

// Clears both flags before posting, so later polls find nothing to do and the failure is reported
// once. StepHandshake may already have closed the descriptor; closing again does nothing.
void vxSocket::FailConnect() {
    connectPending = false;
    handshakeRunning = false;
    CloseDescriptor();
    Network_PostConnectResult(id, false);
}

void vxSocket::PollConnect() {
    if (connectPending) {
        // A zero timeout makes this a pure check that never holds up the step.
        int ready = Socket_Wait(descriptor, false, true, 0);
        if (ready & 2) {
            // Writable with a pending error: refused or unreachable, so the
            // connect fails now instead of waiting out its timeout.
            if (Socket_PendingError(descriptor) != 0) {
                FailConnect();
                return;
            }
            connectPending = false;
            connectStart = 0;
            if (handshakeWanted) {
                // The handshake starts at the next call, because this branch returns below. No
                // result is posted until it ends.
                handshakeState = 0;
                handshakeRunning = true;
                if (receive.size() < 64) AllocReceiveBuffer(4096);
            } else {
                Network_PostConnectResult(id, true);
            }
        } else if (Timing_NowMicros() - connectStart > int64_t(g_NetworkConfig.connectTimeoutMs) * 1000) {
            // The limit is in milliseconds and the clock in microseconds: a limit of 5000 fails
            // the connect once more than 5,000,000 have passed.
            FailConnect();
        }
        return;
    }
    if (handshakeRunning) {
        // 2 means done, 0 failed and 1 still waiting, which leaves handshakeRunning set for the
        // next call.
        int r = StepHandshake();
        if (r == 2) {
            handshakeRunning = false;
            Network_PostConnectResult(id, true);
        } else if (r == 0) {
            FailConnect();
        }
    }
}

// Goes through states 0, 1 and 3, one call at a time and without blocking. Pending counts bytes
// without taking them, so an incomplete message stays in the socket until it is whole.
int vxSocket::StepHandshake() {
    int64_t now = Timing_NowMicros();
    bool expired = now - handshakeStart > int64_t(g_NetworkConfig.connectTimeoutMs) * 1000;
    switch (handshakeState) {
    case 0:
        handshakeStart = now;
        g_OutputConsole.Output("handshake start %lld\n", static_cast<long long>(now));
        handshakeState = 1;
        return 1;
    case 1: {
        int p = Pending();
        g_OutputConsole.Output("handshake wait1 peek %d\n", p);
        // Too few bytes keep waiting until the time is up. Exactly the greeting's size is read and
        // checked; more than that fails at once, as does a partial greeting after expiry.
        if (expired && p == 0) {
            g_OutputConsole.Output("handshake wait1 time_expired %lld %lld\n", static_cast<long long>(handshakeStart),
                                   static_cast<long long>(now));
            CloseDescriptor();
            return 0;
        }
        if (!expired && p < NETWORK_GREETING_SIZE) {
            g_OutputConsole.Output("handshake wait1 %d < %d\n", p, NETWORK_GREETING_SIZE);
            return 1;
        }
        if (p == NETWORK_GREETING_SIZE) {
            uint8_t greeting[NETWORK_GREETING_SIZE];
            long got = Socket_Recv(descriptor, greeting, sizeof greeting, false, nullptr);
            g_OutputConsole.Output("handshake wait1 read %d\n", int(got));
            if (got == NETWORK_GREETING_SIZE && Network_IsGreeting(greeting, sizeof greeting)) {
                uint8_t login[NETWORK_LOGIN_SIZE];
                Network_WriteLogin(login);
                Send(login, NETWORK_LOGIN_SIZE);
                // The clock restarts here, so the reply gets a full timeout of its own.
                handshakeStart = now;
                handshakeState = 3;
                return 1;
            }
        }
        CloseDescriptor();
        return 0;
    }
    case 3: {
        int p = Pending();
        g_OutputConsole.Output("handshake wait2 peek %d\n", p);
        // Tested before expiry, so a complete reply found on a late poll is still accepted.
        if (p == NETWORK_REPLY_SIZE) {
            uint8_t reply[NETWORK_REPLY_SIZE];
            long got = Socket_Recv(descriptor, reply, sizeof reply, false, nullptr);
            if (got == NETWORK_REPLY_SIZE && Network_IsReply(reply, sizeof reply)) {
                g_OutputConsole.Output("Socket Connected.\n");
                return 2;
            }
            CloseDescriptor();
            return 0;
        }
        // Whatever is pending, an expired wait fails (a reply that never
        // becomes exactly 12 bytes would otherwise wait for ever).
        if (expired) {
            CloseDescriptor();
            return 0;
        }
        return 1;
    }
    default:
        CloseDescriptor();
        return 0;
    }
}

// ---- Sending --------------------------------------------------------------------------------

int vxSocket::SendPacket(const uint8_t* data, int n) {
    if (g_RunOptions.networkDebug) {
        g_OutputConsole.Output("WRI : ");
        Network_DumpBytes(data, n);
    }
    // The count passed on includes the header, while the debug dump above shows the payload alone.
    return Send(Framed(data, n), n + int(NETWORK_HEADER_SIZE));
}

// The result points into sendBuffer and lasts until the next framed send or Close. data must not
// lie in sendBuffer itself, since the resize may move it. With n of 0 only the header is made and
// data is not read.
const uint8_t* vxSocket::Framed(const uint8_t* data, int n) {
    sendBuffer.resize(size_t(n) + NETWORK_HEADER_SIZE);
    Network_WriteHeader(sendBuffer.data(), uint32_t(n));
    if (n > 0) memcpy(sendBuffer.data() + NETWORK_HEADER_SIZE, data, size_t(n));
    return sendBuffer.data();
}

int vxSocket::Send(const uint8_t* data, int n) {
    if (descriptor < 0) return -1;
    return int(Socket_Send(descriptor, data, size_t(n)));
}

int vxSocket::SendTo(const char* host, int port, const uint8_t* data, int n, bool withHeader) {
    const uint8_t* bytes = withHeader ? Framed(data, n) : data;
    int total = withHeader ? n + int(NETWORK_HEADER_SIZE) : n;
    int r = SendToRaw(host, port, bytes, total);
    // Success gives the bytes sent, header included, in place of the 0 from SendToRaw; its
    // negative codes pass through.
    return r < 0 ? r : total;
}

int vxSocket::SendToRaw(const char* host, int port, const uint8_t* data, int n) {
    uint32_t address = 0;
    // An unresolvable host is a failed send, not a success.
    if (descriptor < 0 || !Resolve(host, &address)) return -2;
    // -2 covers a missing descriptor, an unresolved host and a send error; -3 means that only part
    // went out.
    long sent = Socket_SendTo(descriptor, address, port, data, size_t(n));
    if (sent < 0) return -2;
    return sent < n ? -3 : 0;
}

int vxSocket::Broadcast(int port, const uint8_t* data, int n) {
    // Broadcasts use a UDP descriptor of their own, made on first use and kept until Close, so any
    // type of socket can send them.
    if (broadcastDescriptor < 0) {
        broadcastDescriptor = Socket_Create(true);
        if (broadcastDescriptor < 0) return -1;
        Socket_SetBroadcast(broadcastDescriptor);
    }
    // All bits set is the IPv4 limited broadcast address, which routers do not forward.
    long sent = Socket_SendTo(broadcastDescriptor, 0xFFFFFFFFu, port, data, size_t(n));
    if (sent < 0) return -2;
    return sent < n ? -3 : 0;
}

int vxSocket::Pending() const { return descriptor < 0 ? 0 : Socket_Pending(descriptor); }

// ---- Receiving ------------------------------------------------------------------------------

bool vxSocket::ReceiveStream(vxServer* server) {
    // The state of a packet lives in expected and received, so one that arrives in pieces is
    // continued by later calls. expected is 0 before a header, the total with header inside a
    // packet, and -1 for raw data.
    if (receive.empty()) AllocReceiveBuffer(4096);
    // Handing on data can destroy this socket; the hold keeps its members valid until the return.
    vxSocketBusy hold(this);
    bool any = false;
    auto handOn = [&](int n) {
        if (server) server->HandleClientData(this, receive.data(), n);
        else DeliverData(n, nullptr);
    };
    for (;;) {
        if (hold.Gone() || descriptor < 0) break;
        if (expected == 0) {
            if (Pending() <= 0) break;
            long got = Socket_Recv(descriptor, receive.data(), 12, false, nullptr);
            if (got <= 0) break;
            any = true;
            if (got < 12) {
                expected = -1;
                received = int(got);
            } else {
                uint32_t total = Network_FramedTotal(receive.data());
                received = 12;
                if (total == 0) {
                    // A total of 0 marks the bytes as unframed, and they are gathered as raw data.
                    expected = -1;
                } else if (total > NETWORK_PACKET_LIMIT) {
                    // The header asks for more than any engine packet holds.
                    expected = received = 0;
                    CloseDescriptor();
                    return false;
                } else {
                    expected = int(total);
                    // Grown before the body is read: a total of 5000 enlarges a 4096-byte buffer
                    // to 5000, and 5000 - 12 = 4988 bytes are then wanted.
                    if (expected > int(receive.size())) receive.resize(size_t(expected));
                }
            }
        }
        int wanted = expected > 0 ? expected - received : int(receive.size()) - received;
        if (wanted > 0 && Pending() > 0) {
            long got = Socket_Recv(descriptor, receive.data() + received, size_t(wanted), false, nullptr);
            if (got <= 0) break;
            received += int(got);
            any = true;
        } else if (!(expected > 0 && received >= expected)) {
            // Stops when nothing more can be read, unless the packet is already whole: one of just
            // 12 bytes wants nothing further and must still be handed on.
            break;
        }
        if (expected > 0 && received >= expected) {
            int n = expected;
            // Cleared before the hand-over, so a handler that reads this socket again starts at a
            // fresh header. The loop then goes on to any further packet.
            expected = received = 0;
            handOn(n);
            continue;
        }
        // Only raw data gets here with a full buffer, as a packet's buffer holds at least its
        // total. 4096 becomes 8192.
        if (received >= int(receive.size())) receive.resize(receive.size() * 2);
    }
    // Raw data has no length, so it is handed on once nothing more waits. An unfinished packet
    // stays for the next call.
    if (!hold.Gone() && expected == -1 && received > 0) DeliverPending(server);
    return any;
}

void vxSocket::DeliverPending(vxServer* server) {
    int n = received;
    expected = received = 0;
    if (server) server->HandleClientData(this, receive.data(), n);
    else DeliverData(n, nullptr);
}

void vxSocket::ReceiveDatagrams() {
    // The hold lets an event handler destroy the socket in mid-loop, and the cap of 4096 datagrams
    // stops a steady flood from keeping the loop here.
    vxSocketBusy hold(this);
    // Drained until nothing waits: an empty datagram counts as one.
    for (int guard = 0; guard < 4096 && !hold.Gone() && descriptor >= 0; ++guard) {
        long got = TakeDatagram(receive);
        if (got < 0) break;
        if (reliable) {
            // The filter gives the offset at which the payload starts, or a negative number when
            // there is nothing to deliver. With 120 bytes and a start of 20, 100 bytes are
            // delivered.
            int start = ReliableUdp_Filter(id, receive.data(), int(got), peerIp, peerPort);
            if (start >= 0) DeliverData(int(got) - start, receive.data() + start);
        } else {
            DeliverData(int(got), nullptr);
        }
    }
}

long vxSocket::TakeDatagram(std::vector<uint8_t>& into) {
    long size = Socket_NextDatagramSize(descriptor);
    if (size < 0) return -1;
    // The extra 32768 bytes make regrowth rare: a 5000-byte datagram enlarges a 4096-byte buffer
    // to 37768. The buffer never shrinks here, so the returned size, not into.size(), tells how
    // much is valid.
    if (size > long(into.size())) into.resize(size_t(size) + 32768);
    uint32_t address = 0;
    int port = 0;
    long got = Socket_RecvFrom(descriptor, into.data(), into.size(), &address, &port, nullptr);
    if (got < 0) return -1;
    Socket_AddressText(address, peerIp);
    peerPort = port;
    return got;
}

void vxSocket::DeliverData(int n, const uint8_t* data) {
    if (!data) data = receive.data();
    if (g_RunOptions.networkDebug) {
        g_OutputConsole.Output("RCV : ");
        Network_DumpBytes(data, n);
    }
    size_t offset = 0, size = 0;
    // Data without a valid payload is dropped with no event. Otherwise offset and size pick out
    // the part that scripts receive.
    if (!Network_Payload(data, size_t(n), &offset, &size)) return;
    int bufferId = Buffer_Create(int(size), 0, 1);
    if (bufferId < 0) return;
    if (IBuffer* b = Buffer_Get(bufferId); b && size > 0) memcpy(b->GetData(), data + offset, size);
    Network_PostDataEvent(id, bufferId, int(size));
    // The buffer is deleted as soon as posting returns, so nothing may rely on its id after that.
    Buffer_Delete(bufferId);
}
