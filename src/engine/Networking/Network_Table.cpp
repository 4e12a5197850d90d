// The socket slot table, the networking events, the per-step poll and the
// exit clean-up.
#include "Networking/Network_Table.h"

#include <cctype>

#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Networking/ReliableUdp.h"
#include "Networking/vxServer.h"
#include "Networking/vxSocket.h"
#include "Support/Async_Request.h"
#include "Support/DS_Registry.h"
#include "platform/Socket.h"

// The index into this table is the id that scripts hold. A slot owns either a socket or a server.
NetworkSlot g_NetworkSlots[NETWORK_SLOT_COUNT];
NetworkConfig g_NetworkConfig;

namespace {
// The map's id is kept together with its object, because after a script destroys the map the same
// id may belong to another one.
int32_t s_eventMap = -1;
CDS_Map* s_eventMapObject = nullptr;

bool ValidId(int id) { return id >= 0 && id < NETWORK_SLOT_COUNT && g_NetworkSlots[id].used; }

// Fill the map before calling this. With no raiser installed the event is dropped.
void Raise() {
    if (g_AsyncEventRaiser) g_AsyncEventRaiser(NETWORK_ASYNC_EVENT, s_eventMap);
}

// "ip" and "port" of the slot's socket, or of a server's listening socket.
void AddAddress(int id) {
    // An id without a socket still gets both keys, with an empty address and port 0.
    vxSocket* s = Network_SlotSocket(id);
    DsMap_AddString(s_eventMap, "ip", s ? s->peerIp : "");
    DsMap_AddReal(s_eventMap, "port", s ? s->peerPort : 0);
}
}  // namespace

// Takes the lowest free slot and marks it used at once, so a caller that fails later must empty it
// again. Returns -1 when the table is full.
int Network_AllocSlot() {
    for (int i = 0; i < NETWORK_SLOT_COUNT; ++i)
        if (!g_NetworkSlots[i].used) {
            g_NetworkSlots[i] = NetworkSlot();
            g_NetworkSlots[i].used = true;
            return i;
        }
    return -1;
}

// Gives the slot's own socket or, for a server, its listening one. Null covers bad ids, free slots
// and servers that are not listening.
vxSocket* Network_SlotSocket(int id) {
    if (!ValidId(id)) return nullptr;
    NetworkSlot& slot = g_NetworkSlots[id];
    return slot.socket ? slot.socket : slot.server ? slot.server->listening : nullptr;
}

// Finds the slot by its socket pointer, for callers that do not know the id. Returns the freed id,
// or -1 if no slot holds the socket.
int Network_FreeSlotOfSocket(vxSocket* socket) {
    for (int i = 0; i < NETWORK_SLOT_COUNT; ++i) {
        NetworkSlot& slot = g_NetworkSlots[i];
        if (!slot.used || slot.socket != socket) continue;
        vxServer* server = slot.server;
        // The slot is emptied before the socket is closed, so nothing can reach it through the
        // table meanwhile.
        slot = NetworkSlot();
        socket->CloseDescriptor();
        vxSocket_Destroy(socket);
        vxServer_Destroy(server);
        return i;
    }
    return -1;
}

void Network_DestroySlot(int id) {
    if (!ValidId(id)) return;
    // Work continues on a copy while the slot itself is already empty. The loops below therefore
    // skip it, and a second destroy of the same id does nothing.
    NetworkSlot taken = g_NetworkSlots[id];
    g_NetworkSlots[id] = NetworkSlot();
    if (vxServer* server = taken.server) {
        // Its connections stay open in their own slots, read from now on by
        // the per-step poll.
        for (NetworkSlot& slot : g_NetworkSlots)
            if (slot.used && slot.accepted && slot.socket && server->RemoveClient(slot.socket)) slot.accepted = false;
        server->Shutdown();
        vxServer_Destroy(server);
    }
    // The socket may be a client of some server, so each server drops its pointer before the
    // socket is destroyed.
    if (vxSocket* socket = taken.socket) {
        for (NetworkSlot& slot : g_NetworkSlots)
            if (slot.used && slot.server) slot.server->RemoveClient(socket);
        socket->CloseDescriptor();
        socket->state = 3;
        vxSocket_Destroy(socket);
        // Network_AllocSlot can hand this id to a new socket, which must not inherit the
        // reliable-delivery state of the old one.
        ReliableUdp_ForgetSocket(id);
    }
}

// Returns the new slot id, or -1 after undoing everything.
int Network_CreateSocket(int type, bool bind, int port) {
    if (type == 2) Error_ReportRuntime("Error: Bluetooth not yet implemented", false);
    int id = Network_AllocSlot();
    if (id < 0) {
        Error_ReportRuntime("Cannot allocate any more sockets", false);
        return -1;
    }
    auto* s = new vxSocket(type);
    g_NetworkSlots[id].socket = s;
    s->id = id;
    s->AllocReceiveBuffer(65536);
    if (!bind) {
        // Types 1 and 4 get their descriptor right away; for other unbound types this function
        // creates none.
        if (type == 1 || type == 4) s->CreateForType();
        return id;
    }
    // Type 3 is created but never bound, so its port is ignored.
    if (s->CreateForType() != 0 || (type != 3 && s->Bind(port) != 0)) {
        Network_DestroySlot(id);
        return -1;
    }
    return id;
}

int Network_SendDatagram(int id, const char* host, int port, const uint8_t* data, int n) {
    vxSocket* s = Network_SlotSocket(id);
    return s ? s->SendTo(host, port, data, n, false) : -1;
}

void Network_PrepareEventMap() {
    // The map lives for the whole run; a script that destroyed it gets a
    // new one rather than a map of someone else's.
    if (s_eventMap >= 0 && DsMap_Get(s_eventMap) == s_eventMapObject && s_eventMapObject) {
        DsMap_ClearById(s_eventMap);
        return;
    }
    s_eventMap = DsMap_CreateEmpty();
    s_eventMapObject = DsMap_Get(s_eventMap);
}

int32_t Network_EventMapId() { return s_eventMap; }

// Type 1 announces a connection and type 2 its end. All events share one map, so its values last
// only until the next event is prepared.
void Network_PostConnectEvent(int serverId, int socketId, int port, const char* ip, bool connected) {
    Network_PrepareEventMap();
    DsMap_AddReal(s_eventMap, "type", connected ? 1 : 2);
    DsMap_AddReal(s_eventMap, "id", serverId);
    DsMap_AddReal(s_eventMap, "socket", socketId);
    DsMap_AddReal(s_eventMap, "port", port);
    DsMap_AddString(s_eventMap, "ip", ip);
    Raise();
}

void Network_PostConnectResult(int id, bool succeeded) {
    Network_PrepareEventMap();
    DsMap_AddReal(s_eventMap, "type", 4);
    DsMap_AddReal(s_eventMap, "socket", id);
    DsMap_AddReal(s_eventMap, "id", id);
    DsMap_AddReal(s_eventMap, "succeeded", succeeded ? 1 : 0);
    // The address is read from the slot, so the event has to be posted while the socket is still
    // in it.
    AddAddress(id);
    Raise();
}

void Network_PostDataEvent(int id, int bufferId, int size) {
    Network_PrepareEventMap();
    DsMap_AddReal(s_eventMap, "type", 3);
    DsMap_AddReal(s_eventMap, "id", id);
    DsMap_AddReal(s_eventMap, "buffer", bufferId);
    DsMap_AddReal(s_eventMap, "size", size);
    AddAddress(id);
    Raise();
}

// Only the entries are reset; closing sockets and servers is the work of Network_DestroyAll.
void Network_ClearSlots() {
    for (NetworkSlot& slot : g_NetworkSlots) slot = NetworkSlot();
}

void Network_Poll() {
    for (int i = 0; i < NETWORK_SLOT_COUNT; ++i) {
        NetworkSlot& slot = g_NetworkSlots[i];
        if (!slot.used) continue;
        if (vxSocket* s = slot.socket) {
            // PollConnect can lead to the socket being destroyed, so hold tracks it, and Gone is
            // tested before s is read again.
            vxSocketBusy hold(s);
            s->PollConnect();
            if (hold.Gone() || !s->HasReceiveBuffer() || slot.accepted || s->connectPending || s->handshakeRunning ||
                s->libraryOwned || s->descriptor < 0)
                continue;
            // Types 0 and 3 are read as streams, 1 and 4 as datagrams.
            if (s->type == 0 || s->type == 3) s->ReceiveStream(nullptr);
            else if (s->type == 1 || s->type == 4) s->ReceiveDatagrams();
        } else if (slot.server) {
            slot.server->Poll();
        }
    }
    // Runs once per poll, after every slot has had its turn to receive.
    ReliableUdp_Update();
}

void Network_DestroyAll() {
    for (int i = 0; i < NETWORK_SLOT_COUNT; ++i) Network_DestroySlot(i);
    ReliableUdp_Reset();
}

int Network_SocketDescriptor(int id) {
    vxSocket* s = Network_SlotSocket(id);
    return s ? s->descriptor : -1;
}

// While this is set, Network_Poll leaves the socket's incoming data alone, and the library can
// fetch it with Network_ReadDatagram.
void Network_SetLibraryOwned(int id, bool owned) {
    if (vxSocket* s = Network_SlotSocket(id)) s->libraryOwned = owned;
}

bool Network_IsLibraryOwned(int id) {
    vxSocket* s = Network_SlotSocket(id);
    return s && s->libraryOwned && s->descriptor >= 0;
}

// Returns the bytes read, or -1 without a usable socket or on a receive error, in which case ip is
// not written. A result of 0 is not an error.
long Network_ReadDatagram(int id, uint8_t* out, long capacity, char ip[16], int* port) {
    vxSocket* s = Network_SlotSocket(id);
    if (!s || s->descriptor < 0) return -1;
    uint32_t address = 0;
    long got = Socket_RecvFrom(s->descriptor, out, size_t(capacity), &address, port, nullptr);
    if (got < 0) return -1;
    Socket_AddressText(address, ip);
    return got;
}

void Network_DumpBytes(const uint8_t* data, int n) {
    for (int line = 0; line < n; line += 16) {
        // The last row may be short: 20 bytes print one row of 16 at offset 00000000 and one of 4
        // at 00000010.
        int end = line + 16 < n ? line + 16 : n;
        g_OutputConsole.Output("%08x :: ", line);
        for (int i = line; i < end; ++i) g_OutputConsole.Output(" %02x", data[i]);
        g_OutputConsole.Output("\t");
        // The bytes are unsigned, so isalnum never receives a negative value; anything but a
        // letter or digit prints as a dot.
        for (int i = line; i < end; ++i) g_OutputConsole.Output(" %c", isalnum(data[i]) ? data[i] : '.');
        g_OutputConsole.Output("\n");
    }
}
