#pragma once
// The socket slot table (1024 slots whose indices are the socket ids that
// scripts see), the networking events, the per-step poll and the exit
// clean-up.

#include <cstdint>

class vxSocket;
class vxServer;

constexpr int NETWORK_SLOT_COUNT = 1024;
// The asynchronous networking event (Other 68).
constexpr int NETWORK_ASYNC_EVENT = 68;

struct NetworkSlot {
    bool used = false;
    bool accepted = false;   // a server's connection, read by that server
    vxSocket* socket = nullptr;
    vxServer* server = nullptr;
};
extern NetworkSlot g_NetworkSlots[NETWORK_SLOT_COUNT];

// Process-wide settings of network_set_config.
struct NetworkConfig {
    int connectTimeoutMs = 50000;
    bool nonBlockingConnects = false;
};
extern NetworkConfig g_NetworkConfig;

int Network_AllocSlot();
int Network_FreeSlotOfSocket(vxSocket* socket);
void Network_DestroySlot(int id);
// A socket in a new slot (network_create_socket and, bound to the port,
// network_create_socket_ext): its id, or -1.
int Network_CreateSocket(int type, bool bind, int port);
// One datagram without the packet header (network_send_udp_raw): the bytes
// handed over, or -1 (no socket), -2 (failed), -3 (sent short).
int Network_SendDatagram(int id, const char* host, int port, const uint8_t* data, int n);
// The socket of a used slot: its own, or the listening socket of a server.
vxSocket* Network_SlotSocket(int id);

void Network_PrepareEventMap();
void Network_PostConnectEvent(int serverId, int socketId, int port, const char* ip, bool connected);
void Network_PostConnectResult(int id, bool succeeded);
void Network_PostDataEvent(int id, int bufferId, int size);
// The map of the networking events (-1 before the first).
int32_t Network_EventMapId();

void Network_ClearSlots();
void Network_Poll();
void Network_DestroyAll();
void Network_RegisterFunctions();

// For the netplay library, which reads its own UDP sockets (its wait must
// not hang on the step's events): the descriptor of a socket id (-1 when
// none), marking a socket as the library's, and taking one datagram.
int Network_SocketDescriptor(int id);
void Network_SetLibraryOwned(int id, bool owned);
bool Network_IsLibraryOwned(int id);
// Bytes of the datagram (0 for an empty one), -1 when none waits; a datagram
// longer than `capacity` is cut.
long Network_ReadDatagram(int id, uint8_t* out, long capacity, char ip[16], int* port);

// Prints 16 bytes a line: offset, hex, then the letters and digits.
void Network_DumpBytes(const uint8_t* data, int n);
