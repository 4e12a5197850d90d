// The network_* built-ins: sockets and servers in the slot table,
// connects, packets and datagrams, names and options.
#include <cstdio>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Code/ErrorReport.h"
#include "Networking/Network_Table.h"
#include "Networking/ReliableUdp.h"
#include "Networking/vxServer.h"
#include "Networking/vxSocket.h"
#include "platform/Socket.h"

// The two instance parameters are unnamed because no networking function here uses them.
#define NETWORK_BUILTIN(name) \
    void name(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* arg)

namespace {
void RuntimeError(const char* text) { Error_ReportRuntime(text, false); }

// The first `size` bytes of a buffer, or null: a missing buffer, or a size
// past its data (nothing past the end is ever sent).
const uint8_t* BufferBytes(int id, int size) {
    // A size of 0 is accepted as long as the buffer exists, so null always means a bad id or size.
    IBuffer* b = Buffer_Get(id);
    if (!b || size < 0 || size > b->GetSize()) return nullptr;
    return b->GetData();
}

// Creates the socket unbound, so the port of 0 is not used.
NETWORK_BUILTIN(F_NetworkCreateSocket) {
    ScriptValue_SetReal(result, Network_CreateSocket(Arg_GetInt32(argc, arg, 0), false, 0));
}

NETWORK_BUILTIN(F_NetworkCreateSocketExt) {
    ScriptValue_SetReal(result, Network_CreateSocket(Arg_GetInt32(argc, arg, 0), true, Arg_GetInt32(argc, arg, 1)));
}

// Returns the slot id of a running server, or -1. The client limit is checked before a slot is
// taken, so those early returns have nothing to undo; 1 up to and including kPlatformMaxClients is
// accepted.
int CreateServer(int argc, ScriptValue* arg, bool raw) {
    int type = Arg_GetInt32(argc, arg, 0), port = Arg_GetInt32(argc, arg, 1);
    int maximum = Arg_GetInt32(argc, arg, 2);
    if (maximum > vxServer::kPlatformMaxClients) {
        char text[128];
        snprintf(text, sizeof text, "Maximum number of clients for server must be less than %d on this platform",
                 vxServer::kPlatformMaxClients);
        RuntimeError(text);
        return -1;
    }
    if (maximum < 1) {
        RuntimeError("Maximum number of clients for server cannot be less than 1");
        return -1;
    }
    if (type == 2) RuntimeError("Error: Bluetooth not yet implemented");
    int id = Network_AllocSlot();
    if (id < 0) {
        RuntimeError("Cannot allocate anymore sockets");
        return -1;
    }
    auto* server = new vxServer(raw);
    // The slot already holds the server while Start runs, though the server learns its slot id
    // only after success.
    g_NetworkSlots[id].server = server;
    if (server->Start(type, port, maximum, false) != 0) {
        // The slot is emptied before the delete, so the table never points at a freed server.
        g_NetworkSlots[id] = NetworkSlot();
        delete server;
        return -1;
    }
    server->SetSlot(id);
    return id;
}

NETWORK_BUILTIN(F_NetworkCreateServer) { ScriptValue_SetReal(result, CreateServer(argc, arg, false)); }
NETWORK_BUILTIN(F_NetworkCreateServerRaw) { ScriptValue_SetReal(result, CreateServer(argc, arg, true)); }

// The socket of a slot that holds one (not a server).
vxSocket* ClientSocket(int id) {
    // Unlike Network_SlotSocket, this does not fall back to a server's listening socket, so
    // connecting or setting socket options on a server id finds nothing.
    return id >= 0 && id < NETWORK_SLOT_COUNT && g_NetworkSlots[id].used ? g_NetworkSlots[id].socket : nullptr;
}

NETWORK_BUILTIN(F_NetworkConnect) {
    // Set first, so that both error returns below leave 0 as the result.
    ScriptValue_SetReal(result, 0);
    // The argument readers in this function are not given argc, so the count has to be verified
    // before they run.
    if (argc != 3) {
        RuntimeError("Illegal argument count");
        return;
    }
    vxSocket* s = ClientSocket(Arg_GetInt32(arg, 0));
    if (!s) {
        RuntimeError("Illegal socket index");
        return;
    }
    ScriptValue_SetReal(result, s->Connect(Arg_GetString(arg, 1), Arg_GetInt32(arg, 2)));
}

NETWORK_BUILTIN(F_NetworkConnectRaw) {
    ScriptValue_SetReal(result, 0);
    vxSocket* s = ClientSocket(Arg_GetInt32(argc, arg, 0));
    if (!s) {
        RuntimeError("Illegal socket index");
        return;
    }
    ScriptValue_SetReal(result, s->ConnectRaw(Arg_GetString(argc, arg, 1), Arg_GetInt32(argc, arg, 2)));
}

// network_send_packet (framed) and network_send_raw: bytes accepted, or -1.
int SendOnStream(int argc, ScriptValue* arg, bool framed) {
    // A server id is accepted here and stands for its listening socket.
    vxSocket* s = Network_SlotSocket(Arg_GetInt32(argc, arg, 0));
    int size = Arg_GetInt32(argc, arg, 2);
    const uint8_t* bytes = BufferBytes(Arg_GetInt32(argc, arg, 1), size);
    // A missing socket, a bad buffer or size, and any negative send result all reach the script as
    // -1.
    int r = s && bytes ? (framed ? s->SendPacket(bytes, size) : s->Send(bytes, size)) : -1;
    return r < 0 ? -1 : r;
}

NETWORK_BUILTIN(F_NetworkSendPacket) { ScriptValue_SetReal(result, SendOnStream(argc, arg, true)); }
NETWORK_BUILTIN(F_NetworkSendRaw) { ScriptValue_SetReal(result, SendOnStream(argc, arg, false)); }

// A bad buffer raises an error, while a missing socket only gives -1.
NETWORK_BUILTIN(F_NetworkSendBroadcast) {
    int size = Arg_GetInt32(argc, arg, 3);
    const uint8_t* bytes = BufferBytes(Arg_GetInt32(argc, arg, 2), size);
    ScriptValue_SetReal(result, -1);
    if (!bytes) {
        RuntimeError("Illegal Buffer ID");
        return;
    }
    vxSocket* s = Network_SlotSocket(Arg_GetInt32(argc, arg, 0));
    if (!s) return;
    int r = s->Broadcast(Arg_GetInt32(argc, arg, 1), bytes, size);
    // Success reports the payload size instead of the value from Broadcast: sending 20 bytes gives
    // 20 whatever non-negative number came back. Negative values pass through unchanged.
    ScriptValue_SetReal(result, r < 0 ? r : size);
}

// Sends one datagram, with or without the header, and returns -1 if the socket or the bytes are
// missing.
int SendUdp(int argc, ScriptValue* arg, bool withHeader) {
    int id = Arg_GetInt32(argc, arg, 0);
    vxSocket* s = Network_SlotSocket(id);
    const char* host = Arg_GetString(argc, arg, 1);
    int port = Arg_GetInt32(argc, arg, 2), size = Arg_GetInt32(argc, arg, 4);
    const uint8_t* bytes = BufferBytes(Arg_GetInt32(argc, arg, 3), size);
    if (!s || !bytes) return -1;
    // The reliable route needs the header form and a slot with a socket of its own, so a server's
    // listening socket always uses plain SendTo. Indexing the table with id is valid because a
    // non-null s proves the id is in range and in use.
    if (withHeader && g_NetworkSlots[id].socket && s->reliable) return ReliableUdp_SendData(id, host, port, bytes, size);
    return s->SendTo(host, port, bytes, size, withHeader);
}

NETWORK_BUILTIN(F_NetworkSendUdp) { ScriptValue_SetReal(result, SendUdp(argc, arg, true)); }
NETWORK_BUILTIN(F_NetworkSendUdpRaw) { ScriptValue_SetReal(result, SendUdp(argc, arg, false)); }

NETWORK_BUILTIN(F_NetworkResolve) {
    uint32_t address = 0;
    // Sixteen bytes hold the longest dotted address, 15 characters, and its terminator. If the
    // name does not resolve, the script gets an empty string.
    char text[16] = "";
    if (Socket_Resolve(Arg_GetString(argc, arg, 0), &address) == 0) Socket_AddressText(address, text);
    ScriptValue_SetString(result, text);
}

NETWORK_BUILTIN(F_NetworkDestroy) {
    Network_DestroySlot(Arg_GetInt32(argc, arg, 0));
    ScriptValue_SetUndefined(result);
}

NETWORK_BUILTIN(F_NetworkSetTimeout) {
    vxSocket* s = Network_SlotSocket(Arg_GetInt32(argc, arg, 0));
    // Without a socket the result is 0.
    ScriptValue_SetReal(result, s ? s->SetTimeouts(Arg_GetInt32(argc, arg, 1), Arg_GetInt32(argc, arg, 2)) : 0);
}

// Options 0 and 1 change settings shared by the whole module, while for 2, 3 and 4 the second
// argument is a socket id. The result is 0 for options 0 to 3, even if that id holds no socket,
// and -1 for an unknown option.
NETWORK_BUILTIN(F_NetworkSetConfig) {
    int option = Arg_GetInt32(argc, arg, 0);
    ScriptValue_SetReal(result, 0);
    switch (option) {
    case 0: g_NetworkConfig.connectTimeoutMs = Arg_GetInt32(argc, arg, 1); break;
    case 1: g_NetworkConfig.nonBlockingConnects = Arg_GetBool(argc, arg, 1); break;
    case 2:
    case 3:
        // One assignment serves both cases: option 2 switches reliable sending on and option 3
        // switches it off.
        if (vxSocket* s = ClientSocket(Arg_GetInt32(argc, arg, 1))) s->reliable = option == 2;
        break;
    case 4:
        // This is the only option whose result comes from the socket itself.
        if (vxSocket* s = ClientSocket(Arg_GetInt32(argc, arg, 1))) ScriptValue_SetReal(result, s->SetAbortiveClose());
        break;
    default:
        RuntimeError("network_set_config : unknown parameter");
        ScriptValue_SetReal(result, -1);
    }
}

// The number in each row is the argument count, one more than the highest index the function
// reads.
const BuiltinSpec kNetworkBuiltins[] = {
    {"network_create_socket", F_NetworkCreateSocket, 1},
    {"network_create_socket_ext", F_NetworkCreateSocketExt, 2},
    {"network_create_server", F_NetworkCreateServer, 3},
    {"network_create_server_raw", F_NetworkCreateServerRaw, 3},
    {"network_connect", F_NetworkConnect, 3},
    {"network_connect_raw", F_NetworkConnectRaw, 3},
    {"network_send_packet", F_NetworkSendPacket, 3},
    {"network_send_raw", F_NetworkSendRaw, 3},
    {"network_send_broadcast", F_NetworkSendBroadcast, 4},
    {"network_send_udp", F_NetworkSendUdp, 5},
    {"network_send_udp_raw", F_NetworkSendUdpRaw, 5},
    {"network_resolve", F_NetworkResolve, 1},
    {"network_destroy", F_NetworkDestroy, 1},
    {"network_set_timeout", F_NetworkSetTimeout, 3},
    {"network_set_config", F_NetworkSetConfig, 2},
};
}  // namespace

void Network_RegisterFunctions() {
    // This resets the table without closing anything, so registration must come before the first
    // socket is created.
    Network_ClearSlots();
    Builtin_RegisterTable(kNetworkBuiltins);
}
