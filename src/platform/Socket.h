#pragma once
// IPv4 sockets over POSIX: descriptors, options, non-blocking connects and
// reads, and poll in place of select (so descriptors above 1024 work).
// Sends never raise SIGPIPE. Failures leave the system's error number for
// Socket_LastError; Socket_ErrorText names the ones the engine reports.

#include <cstddef>
#include <cstdint>

constexpr int SOCKET_NONE = -1;

int Socket_Create(bool udp);   // a descriptor, or SOCKET_NONE
void Socket_Close(int fd);      // shuts both directions down, then closes
int Socket_LastError();

// 0 or -1 (the error number is kept).
int Socket_SetNonBlocking(int fd, bool on);
int Socket_SetNoDelay(int fd);
int Socket_SetLinger(int fd, bool on, int seconds);
int Socket_SetReuseAddress(int fd);
int Socket_SetBroadcast(int fd);
int Socket_SetTimeouts(int fd, int receiveMs, int sendMs, int* failedOption);
int Socket_Bind(int fd, int port);   // any local address
// One local address (network order), as a tool that serves 127.0.0.1 alone.
int Socket_BindAddress(int fd, uint32_t address, int port);
int Socket_BindLoopback(int fd, int port);  // 127.0.0.1 only
int Socket_Listen(int fd, int backlog);
// The local port a descriptor is bound to (the system's pick for port 0), or -1.
int Socket_LocalPort(int fd);
// A new descriptor (the peer's address and port filled in), or SOCKET_NONE.
int Socket_Accept(int fd, uint32_t* peerAddress, int* peerPort);

// Resolves a host ("localhost", a dotted quad or a name) to an IPv4 address
// in network order. 0, or the resolver's nonzero error.
int Socket_Resolve(const char* host, uint32_t* address);
// "%d.%d.%d.%d" of an address in network order, into 16 bytes.
void Socket_AddressText(uint32_t address, char text[16]);

// 0 connected, 1 under way (EINPROGRESS), -1 failed.
int Socket_Connect(int fd, uint32_t address, int port);
// The pending error of a socket (SO_ERROR), -1 when it cannot be read.
int Socket_PendingError(int fd);

// Bytes handed over or -1.
long Socket_Send(int fd, const void* data, size_t n);
long Socket_SendTo(int fd, uint32_t address, int port, const void* data, size_t n);
// Bytes read, 0 at the end of a stream, -1 with nothing (EAGAIN) or an
// error; `wouldBlock` tells those two apart.
long Socket_Recv(int fd, void* buffer, size_t n, bool peek, bool* wouldBlock);
// One datagram without waiting; its sender's address and port.
long Socket_RecvFrom(int fd, void* buffer, size_t n, uint32_t* address, int* port, bool* wouldBlock);
// The size of the next datagram without taking it (0 for an empty one),
// -1 when none waits.
long Socket_NextDatagramSize(int fd);
// Bytes waiting to be read (FIONREAD), 0 on error.
int Socket_Pending(int fd);

// Waits up to `timeoutMs` (0: a look) for the descriptor to be readable or
// writable. Bit 1 readable, bit 2 writable, bit 4 error or hang-up.
int Socket_Wait(int fd, bool read, bool write, int timeoutMs);
// Waits up to `timeoutMs` for any of the descriptors to be readable; sets
// ready[i]. The number ready, or -1.
int Socket_WaitAnyReadable(const int* fds, int count, bool* ready, int timeoutMs);

// The engine's message for an error number (empty for those it does not
// name), in the wording of its console.
const char* Socket_ErrorText(int error);
