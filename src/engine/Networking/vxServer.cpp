// Listening servers: accepting, greeting and logging in connections,
// reading them, and receiving a UDP server's datagrams.
#include "Networking/vxServer.h"

#include <algorithm>
#include <memory>

#include "Buffer/IBuffer.h"
#include "Code/Console.h"
#include "Networking/Network_Table.h"
#include "Networking/Network_Wire.h"
#include "Networking/vxSocket.h"
#include "Platform/LittleEndian.h"
#include "platform/Socket.h"

// Runs listening servers from one non-blocking poll per step. Network_PollServers reaches each
// server's Poll, which accepts and reads TCP connections or drains the UDP socket. A TCP
// connection starts in state 1 after the greeting, reaches state 2 through its login block in
// HandleClientData (raw ones at once) and is set to 3 when its peer leaves. Game connections
// belong to network slots, debugger connections to the server itself. Events and hooks may destroy
// sockets or the server during a poll, hence the busy counter, the doomed flag and the repeated
// membership checks.
NetworkDebuggerHooks g_NetworkDebuggerHooks;

bool vxSocketSet::Add(vxSocket* socket) {
    // A duplicate or a full set leaves the set unchanged.
    if (Contains(socket) || int(m_sockets.size()) >= kCapacity) return false;
    m_sockets.push_back(socket);
    return true;
}

bool vxSocketSet::Remove(vxSocket* socket) {
    auto it = std::find(m_sockets.begin(), m_sockets.end(), socket);
    if (it == m_sockets.end()) return false;
    m_sockets.erase(it);
    return true;
}

bool vxSocketSet::Contains(const vxSocket* socket) const {
    return std::find(m_sockets.begin(), m_sockets.end(), socket) != m_sockets.end();
}

vxServer::vxServer(bool isRaw) : raw(isRaw) {}

vxServer::~vxServer() { Shutdown(); }

// While a poll is running, the object must outlive the call stack: its sockets are let go now and
// Poll deletes it on the way out. Null is ignored.
void vxServer_Destroy(vxServer* server) {
    if (!server) return;
    if (server->busy > 0) {
        server->Shutdown();
        server->doomed = true;
    } else {
        delete server;
    }
}

// Returns 0 or a non-zero error. The listening pointer is set only after bind and listen have
// succeeded, so after a failure Poll has nothing to do.
int vxServer::Start(int t, int port, int maximum, bool debugger) {
    maximumClients = maximum;
    type = t;
    if (t != 0 && t != 1) return -1;   // types 3 and 4 cannot listen
    auto* s = new vxSocket(t);
    s->debugger = debugger;
    s->Open();
    if (s->descriptor < 0) {
        g_OutputConsole.Output("Error: Can't open main server socket\n");
        delete s;
        return -1;
    }
    // The debugger's server listens on the loopback address only.
    if (int r = debugger ? s->BindLoopback(port) : s->Bind(port); r != 0) {
        g_OutputConsole.Output("cannot bind port ");
        delete s;
        return r;
    }
    if (t == 0) {
        if (int r = s->Listen(5); r != 0) {
            g_OutputConsole.Output("cannot listen on selected port");
            delete s;
            return r;
        }
    } else {
        // A TCP server needs none on its listening socket; its debugger connections get theirs in
        // Accept.
        s->packetBuffer = new IBuffer(packetBufferSize, 1, 1);
    }
    s->AllocReceiveBuffer(4096);
    listening = s;
    // The listening port, also when the system picked it.
    s->peerPort = port != 0 ? port : Socket_LocalPort(s->descriptor);
    // A datagram's length field has 16 bits, so 65536 bytes hold the longest one.
    receive.assign(65536, 0);
    // The listening socket is a member so that PollTcp waits on it together with the connections.
    // It does not count in clientCount.
    clients.Add(s);
    return 0;
}

// Belongs after a successful Start; before it there is no listening socket to take the id.
void vxServer::SetSlot(int slot) {
    id = slot;
    if (listening) listening->id = slot;
}

void vxServer::Poll() {
    if (!listening || listening->descriptor < 0) return;
    ++busy;
    if (type == 0) PollTcp();
    else PollUdp();
    // Polls can nest through events, so only the outermost one deletes. Nothing may touch the
    // server after this line.
    if (--busy == 0 && doomed) delete this;
}

// The count falls only for an actual member, so removing a connection twice lowers it once.
bool vxServer::RemoveClient(vxSocket* socket) {
    if (!clients.Remove(socket)) return false;
    if (socket != listening) --clientCount;
    return true;
}

// Can run twice, as it does when vxServer_Destroy calls it and the destructor follows: by then the
// pointer is null and the set empty.
void vxServer::Shutdown() {
    if (listening) {
        clients.Remove(listening);
        vxSocket_Destroy(listening);
        listening = nullptr;
    }
    // A game's connections belong to its network slots; the debugger's to the
    // server alone, so they go with it.
    const std::vector<vxSocket*> left = clients.Sockets();
    clients = vxSocketSet();
    for (vxSocket* s : left)
        if (s->debugger) vxSocket_Destroy(s);
    receive.clear();
}

// Deletes the connection directly, because the callers turn it away before it has a slot or a
// place in the set.
void vxServer::Refuse(vxSocket* connection) {
    g_OutputConsole.Output("Client Refused: %s\n", connection->peerIp);
    if (connection->Send(reinterpret_cast<const uint8_t*>(NETWORK_FAREWELL), NETWORK_FAREWELL_SIZE) <
        NETWORK_FAREWELL_SIZE)
        g_OutputConsole.Output("send error");
    delete connection;
}

// Sockets of other servers and the listening socket itself are ignored.
void vxServer::Dismiss(vxSocket* connection) {
    if (!clients.Contains(connection) || connection == listening) return;
    connection->Send(reinterpret_cast<const uint8_t*>(NETWORK_FAREWELL), NETWORK_FAREWELL_SIZE);
    Drop(connection);
}

// The connection leaves the set first, while the pointer is still good. Callers must not use it
// afterwards.
void vxServer::Drop(vxSocket* connection) {
    RemoveClient(connection);
    if (connection->debugger) vxSocket_Destroy(connection);
    else Network_FreeSlotOfSocket(connection);
}

void vxServer::Accept() {
    uint32_t address = 0;
    int port = 0;
    int d = listening->Accept(&address, &port);
    if (d < 0) return;   // a failed accept is skipped
    auto* c = new vxSocket(d, type, true);
    Socket_AddressText(address, c->peerIp);
    c->peerAddress = address;
    // The connection is accepted before it is turned away, so the peer gets the farewell. With a
    // maximum of 2, the third one ends here.
    if (clientCount >= maximumClients) {
        Refuse(c);
        return;
    }
    // Stays -1 for debugger connections, which take no network slot and so have no socket id.
    int slot = -1;
    if (listening->debugger) {
        if (g_NetworkDebuggerHooks.admit && !g_NetworkDebuggerHooks.admit()) {
            Refuse(c);
            return;
        }
        c->debugger = true;
    } else {
        slot = Network_AllocSlot();
        if (slot < 0) {
            Refuse(c);
            return;
        }
        g_NetworkSlots[slot].accepted = true;
        g_NetworkSlots[slot].socket = c;
    }
    // No refusal happens after this point; from here a connection is let go through Drop or
    // RemoveClient, which take back the count and the membership.
    ++clientCount;
    clients.Add(c);
    g_OutputConsole.Output("Client(%d) Connected: %s\n", slot, c->peerIp);
    // This is the server's port, not the remote one, and it is what the connection events report.
    c->peerPort = listening->peerPort;
    c->id = slot;
    if (!raw) {
        c->state = 1;
        if (c->Send(reinterpret_cast<const uint8_t*>(NETWORK_GREETING), NETWORK_GREETING_SIZE) < NETWORK_GREETING_SIZE) {
            g_OutputConsole.Output("send error");
            // The connect event has not been raised yet, so none is owed for the disconnect
            // either.
            Drop(c);
            return;
        }
    }
    if (c->debugger) {
        c->packetBuffer = new IBuffer(packetBufferSize, 1, 1);
        if (g_NetworkDebuggerHooks.onAccept) g_NetworkDebuggerHooks.onAccept(c);
    }
    if (raw) {
        c->state = 2;
        // Raw connections have no login, so they are announced at once. This comes last because
        // the event may destroy the connection.
        Network_PostConnectEvent(id, slot, c->peerPort, c->peerIp, true);
    }
}

void vxServer::PollTcp() {
    // A copy: events raised below may add, remove or destroy connections.
    struct Entry {
        vxSocket* socket;
        // A new socket can reuse the address of a destroyed one; the serial tells them apart.
        uint64_t serial;
    };
    std::vector<Entry> copy;
    std::vector<int> fds;
    for (vxSocket* s : clients.Sockets()) {
        copy.push_back({s, s->serial});
        fds.push_back(s->descriptor);
    }
    // The trailing parentheses set the flags to false, so a socket that is not marked ready is
    // skipped.
    std::unique_ptr<bool[]> ready(new bool[copy.size()]());
    int n = Socket_WaitAnyReadable(fds.data(), int(fds.size()), ready.get(), 0);
    if (n < 0) {
        const char* text = Socket_ErrorText(Socket_LastError());
        if (*text) g_OutputConsole.Output("%s", text);
    }
    if (n <= 0) return;
    // An event can shut the server down in mid-loop, so both conditions are tested again on each
    // round.
    for (size_t i = 0; i < copy.size() && !doomed && listening; ++i) {
        vxSocket* s = copy[i].socket;
        // The order matters: the pointer may be stale, and its serial is read only once the set
        // has confirmed it. Connections accepted in this pass are not in the copy and are first
        // read by the next poll.
        if (!ready[i] || !clients.Contains(s) || s->serial != copy[i].serial) continue;
        if (s == listening) {
            Accept();
            continue;
        }
        vxSocketBusy hold(s);
        bool read = s->ReceiveStream(this);
        // Gone is asked before the socket is used again, since the events of the read may have
        // destroyed it.
        if (read || hold.Gone() || !clients.Contains(s)) continue;
        // Readable with nothing to read: the peer has gone.
        g_OutputConsole.Output("Client(%d) Disconnected: %s\n", s->id, s->peerIp);
        if (s->debugger && g_NetworkDebuggerHooks.onDisconnect) g_NetworkDebuggerHooks.onDisconnect(s);
        RemoveClient(s);
        s->CloseDescriptor();
        // Kept before state 3 overwrites it, for the decision about the event below.
        int wasState = s->state;
        s->state = 3;
        if (s->debugger) {
            vxSocket_Destroy(s);
            continue;
        }
        int port = s->peerPort;
        char ip[16];
        // Port and address are copied out because the socket must not be read once its slot has
        // been freed.
        std::copy(s->peerIp, s->peerIp + 16, ip);
        int slot = Network_FreeSlotOfSocket(s);
        // Only connections that were announced get a disconnect event; one that leaves during its
        // login ends silently.
        if (wasState >= 2) Network_PostConnectEvent(id, slot, port, ip, false);
    }
}

void vxServer::PollUdp() {
    vxSocket* s = listening;
    if (!(Socket_Wait(s->descriptor, true, false, 0) & 1)) return;
    vxSocketBusy hold(s);
    // The limit keeps a steady stream of datagrams from holding up the step: of 5000 waiting, 904
    // are left for the next poll. The other conditions end the loop when an event has destroyed or
    // closed the socket or the server.
    for (int guard = 0; guard < 4096 && !hold.Gone() && !doomed && s->descriptor >= 0; ++guard) {
        long got = s->TakeDatagram(receive);
        // An empty datagram gives 0 and is still handled; only a negative result ends the loop.
        if (got < 0) break;
        HandleClientData(s, receive.data(), int(got));
    }
}

void vxServer::HandleClientData(vxSocket* socket, const uint8_t* data, int n) {
    if (socket->state == 1 && type == 0) {
        NetworkLoginVerdict verdict = Network_IsLogin(data, size_t(n)) ? NETWORK_LOGIN_ACCEPT : NETWORK_LOGIN_REFUSE;
        // The hook is asked only about blocks that are already well formed, so it can turn an
        // acceptance down or hold it but cannot rescue a bad block.
        if (verdict == NETWORK_LOGIN_ACCEPT && socket->debugger && g_NetworkDebuggerHooks.checkLogin)
            verdict = g_NetworkDebuggerHooks.checkLogin(socket, data, n);
        // The state stays 1, so the next bytes are judged as a login block again.
        if (verdict == NETWORK_LOGIN_HOLD) return;
        if (verdict == NETWORK_LOGIN_ACCEPT) {
            uint8_t reply[NETWORK_REPLY_SIZE];
            Network_WriteReply(reply);
            socket->Send(reply, NETWORK_REPLY_SIZE);
            // Set before the hook or the event runs, so that they find the connection logged in.
            socket->state = 2;
            if (socket->debugger) {
                if (g_NetworkDebuggerHooks.onLogin) g_NetworkDebuggerHooks.onLogin(socket);
            } else {
                Network_PostConnectEvent(id, socket->id, socket->peerPort, socket->peerIp, true);
            }
        } else {
            g_OutputConsole.Output("ERROR: login failed\n");
            // The debugger's peer learns it was refused.
            if (socket->debugger)
                socket->Send(reinterpret_cast<const uint8_t*>(NETWORK_FAREWELL), NETWORK_FAREWELL_SIZE);
            Drop(socket);
        }
        return;
    }
    // UDP has no login, so its state does not matter. Stream data in a state other than 1 or 2 is
    // dropped.
    if (socket->state == 2 || type == 1) {
        // The length test guards the two words read after it. Debugger data without this header is
        // delivered like ordinary data.
        if (socket->debugger && n >= 8 && LittleEndian_Read32(data) == NETWORK_DEBUGGER_MAGIC &&
            LittleEndian_Read32(data + 4) == NETWORK_DEBUGGER_HEADER_SIZE) {
            if (socket->packetBuffer) socket->packetBuffer->Seek(0, 0);
            if (g_NetworkDebuggerHooks.onPacket) g_NetworkDebuggerHooks.onPacket(socket, socket->packetBuffer, data, n);
            return;
        }
        socket->DeliverData(n, data);
    }
}

void Network_PollServers() {
    for (NetworkSlot& slot : g_NetworkSlots)
        if (slot.used && slot.server) slot.server->Poll();
}
