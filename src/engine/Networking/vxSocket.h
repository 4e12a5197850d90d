#pragma once
// One engine socket: a TCP or UDP descriptor with its buffers, the
// rebuilding of framed packets from a stream, the delivery of data as
// networking events, the client's connect with the greeting and login, and
// the non-blocking connect stepped once per step.
//
// Types: 0 TCP, 1 UDP, 2 Bluetooth (never made), 3 TCP that gets its
// descriptor when it connects, 4 a TCP descriptor read like UDP.

#include <cstdint>
#include <vector>

class IBuffer;
class vxServer;

class vxSocket {
public:
    explicit vxSocket(int type);
    // An accepted connection, with a 4096-byte receive buffer when asked.
    vxSocket(int descriptor, int type, bool withBuffer);
    ~vxSocket();
    vxSocket(const vxSocket&) = delete;
    vxSocket& operator=(const vxSocket&) = delete;

    void AllocReceiveBuffer(int size);
    bool HasReceiveBuffer() const { return !receive.empty(); }
    int CreateForType();            // a descriptor without options: 0 or -1
    int Open();                     // a server's listening socket
    int Bind(int port);
    int BindLoopback(int port);     // 127.0.0.1 only
    int Listen(int backlog);
    int Accept(uint32_t* peerAddress, int* peerPortOut);

    int ConnectRaw(const char* host, int port);
    int Connect(const char* host, int port);
    void PollConnect();
    int StepHandshake();

    int SendPacket(const uint8_t* data, int n);
    int Send(const uint8_t* data, int n);
    int SendTo(const char* host, int port, const uint8_t* data, int n, bool withHeader);
    int SendToRaw(const char* host, int port, const uint8_t* data, int n);
    int Broadcast(int port, const uint8_t* data, int n);
    int Pending() const;

    bool ReceiveStream(vxServer* server);
    void ReceiveDatagrams();
    // One waiting datagram into `into` (grown to hold it), its sender kept in
    // peerIp and peerPort: its size, or -1 when none waits.
    long TakeDatagram(std::vector<uint8_t>& into);
    // Null data means the receive buffer.
    void DeliverData(int n, const uint8_t* data);
    void DeliverPending(vxServer* server);

    int SetTimeouts(int receiveMs, int sendMs);
    int SetAbortiveClose();
    int CloseDescriptor();
    void Close();

    int descriptor = -1;
    int broadcastDescriptor = -1;
    int type = 0;
    uint32_t peerAddress = 0;
    int state = 0;                  // server side: 0 none, 1 login awaited, 2 connected, 3 closed
    bool debugger = false;
    bool connectPending = false;
    bool handshakeWanted = false;
    bool handshakeRunning = false;
    bool reliable = false;
    // Read by the netplay library itself: the per-step poll leaves it alone.
    bool libraryOwned = false;
    int handshakeState = 0;
    int64_t handshakeStart = 0;
    int64_t connectStart = 0;
    IBuffer* packetBuffer = nullptr;
    std::vector<uint8_t> receive;   // its size is the capacity
    std::vector<uint8_t> sendBuffer;
    int id = -1;
    char peerIp[16] = {};
    int peerPort = 0;
    int receiveTimeout = 120;
    int sendTimeout = 120;
    int expected = 0;               // 0 none, -1 raw data, else the packet's total
    int received = 0;
    // Set when the socket was destroyed while one of its own reads was
    // delivering an event; the reader frees it once it has returned.
    int busy = 0;
    bool doomed = false;
    const uint64_t serial;          // tells a socket apart from a later one at the same address

private:
    // The packet header and the bytes, in sendBuffer.
    const uint8_t* Framed(const uint8_t* data, int n);
    int ReadUpTo(int n);
    int WaitRead(int ms, int n);
    void FailConnect();
};

// Frees the socket, or marks it for its reader while it is delivering.
void vxSocket_Destroy(vxSocket* socket);

// Keeps a socket alive while one of its reads raises events.
struct vxSocketBusy {
    explicit vxSocketBusy(vxSocket* s) : socket(s) { ++s->busy; }
    ~vxSocketBusy();
    bool Gone() const { return socket->doomed; }
    vxSocket* socket;
};
