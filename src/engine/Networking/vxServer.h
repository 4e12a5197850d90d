#pragma once
// A listening server of the socket layer: TCP servers accept connections up
// to a maximum, greet them and check their login block (raw servers skip
// both); UDP servers receive datagrams on one socket. Polled once per step
// without blocking.

#include <cstdint>
#include <vector>

class vxSocket;
class IBuffer;

// The sockets a server serves: the listening socket and its connections.
class vxSocketSet {
public:
    static constexpr int kCapacity = 1024;
    bool Add(vxSocket* socket);
    bool Remove(vxSocket* socket);
    bool Contains(const vxSocket* socket) const;
    const std::vector<vxSocket*>& Sockets() const { return m_sockets; }

private:
    std::vector<vxSocket*> m_sockets;
};

// What becomes of a connection's well-formed login block.
enum NetworkLoginVerdict {
    NETWORK_LOGIN_ACCEPT,  // the reply goes out and the connection is logged in
    NETWORK_LOGIN_REFUSE,  // the farewell goes out and the connection is closed
    NETWORK_LOGIN_HOLD,    // nothing yet: the hook's owner closes it later
};

// What the remote debugger link does with its own server's connections;
// unset entries do nothing.
struct NetworkDebuggerHooks {
    // Whether a new connection may stay (unset: yes); one that may not is
    // sent the farewell and closed.
    bool (*admit)() = nullptr;
    // A connection that stays, greeted and awaiting its login.
    void (*onAccept)(vxSocket* connection) = nullptr;
    // The verdict on a login block (the 16 bytes the peer sent); unset,
    // every well-formed block is accepted.
    NetworkLoginVerdict (*checkLogin)(vxSocket* connection, const uint8_t* block, int n) = nullptr;
    void (*onLogin)(vxSocket* connection) = nullptr;
    void (*onDisconnect)(vxSocket* connection) = nullptr;
    void (*onPacket)(vxSocket* connection, IBuffer* packetBuffer, const uint8_t* data, int n) = nullptr;
};
extern NetworkDebuggerHooks g_NetworkDebuggerHooks;

class vxServer {
public:
    static constexpr int kPlatformMaxClients = 1014;
    explicit vxServer(bool raw);
    ~vxServer();
    vxServer(const vxServer&) = delete;
    vxServer& operator=(const vxServer&) = delete;

    int Start(int type, int port, int maximumClients, bool debugger);
    void SetSlot(int slot);
    void Poll();
    void HandleClientData(vxSocket* socket, const uint8_t* data, int n);
    bool RemoveClient(vxSocket* socket);
    // Sends the farewell to a connection of this server and lets it go,
    // without an event.
    void Dismiss(vxSocket* connection);
    void Shutdown();

    vxSocket* listening = nullptr;
    vxSocketSet clients;
    std::vector<uint8_t> receive;
    int packetBufferSize = 131072;
    int id = -1;
    bool raw = false;
    int type = 0;
    int maximumClients = kPlatformMaxClients;
    int clientCount = 0;
    int busy = 0;          // as vxSocket's: a poll is raising events
    bool doomed = false;

private:
    void PollTcp();
    void PollUdp();
    void Accept();
    void Refuse(vxSocket* connection);
    // Lets a connection go without an event: out of the set, its slot freed.
    void Drop(vxSocket* connection);
};

void vxServer_Destroy(vxServer* server);
// vxServer::Poll on every server of the slot table.
void Network_PollServers();
