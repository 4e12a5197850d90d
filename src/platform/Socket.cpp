// IPv4 sockets over POSIX.
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {
thread_local int s_lastError = 0;

int Keep(int result) {
    if (result < 0) s_lastError = errno;
    return result < 0 ? -1 : result;
}

sockaddr_in Address(uint32_t address, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}
}  // namespace

int Socket_LastError() { return s_lastError; }

int Socket_Create(bool udp) {
    int fd = socket(AF_INET, (udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
    return fd < 0 ? Keep(fd), SOCKET_NONE : fd;
}

void Socket_Close(int fd) {
    if (fd < 0) return;
    shutdown(fd, SHUT_RDWR);
    close(fd);
}

int Socket_SetNonBlocking(int fd, bool on) {
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return Keep(flags);
    return Keep(fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK));
}

int Socket_SetNoDelay(int fd) {
    int on = 1;
    return Keep(setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on));
}

int Socket_SetLinger(int fd, bool on, int seconds) {
    linger l{on ? 1 : 0, seconds};
    return Keep(setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l));
}

int Socket_SetReuseAddress(int fd) {
    int on = 1;
    return Keep(setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on));
}

int Socket_SetBroadcast(int fd) {
    int on = 1;
    return Keep(setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on));
}

int Socket_SetTimeouts(int fd, int receiveMs, int sendMs, int* failedOption) {
    timeval r{receiveMs / 1000, (receiveMs % 1000) * 1000};
    timeval s{sendMs / 1000, (sendMs % 1000) * 1000};
    int a = Keep(setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &r, sizeof r));
    int b = Keep(setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &s, sizeof s));
    if (failedOption) *failedOption = a != 0 ? 1 : b != 0 ? 2 : 0;
    return a != 0 ? a : b;
}

int Socket_Bind(int fd, int port) {
    sockaddr_in a = Address(htonl(INADDR_ANY), port);
    return Keep(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a));
}

int Socket_BindAddress(int fd, uint32_t address, int port) {
    sockaddr_in a = Address(address, port);
    return Keep(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a));
}

int Socket_BindLoopback(int fd, int port) {
    sockaddr_in a = Address(htonl(INADDR_LOOPBACK), port);
    return Keep(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a));
}

int Socket_Listen(int fd, int backlog) { return Keep(listen(fd, backlog)); }

int Socket_LocalPort(int fd) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) return -1;
    return ntohs(a.sin_port);
}

int Socket_Accept(int fd, uint32_t* peerAddress, int* peerPort) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    int c = accept4(fd, reinterpret_cast<sockaddr*>(&a), &length, SOCK_CLOEXEC);
    if (c < 0) return Keep(c), SOCKET_NONE;
    *peerAddress = a.sin_addr.s_addr;
    *peerPort = ntohs(a.sin_port);
    return c;
}

int Socket_Resolve(const char* host, uint32_t* address) {
    if (!host) return EAI_NONAME;
    if (strcmp(host, "localhost") == 0) host = "127.0.0.1";
    in_addr direct{};
    if (inet_pton(AF_INET, host, &direct) == 1) {
        *address = direct.s_addr;
        return 0;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    int error = getaddrinfo(host, nullptr, &hints, &found);
    if (error != 0 || !found) {
        s_lastError = error;
        return error != 0 ? error : EAI_NONAME;
    }
    *address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return 0;
}

void Socket_AddressText(uint32_t address, char text[16]) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&address);
    snprintf(text, 16, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

int Socket_Connect(int fd, uint32_t address, int port) {
    sockaddr_in a = Address(address, port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return 0;
    s_lastError = errno;
    return errno == EINPROGRESS ? 1 : -1;
}

int Socket_PendingError(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return -1;
    return error;
}

long Socket_Send(int fd, const void* data, size_t n) {
    ssize_t r = send(fd, data, n, MSG_NOSIGNAL);
    if (r < 0) s_lastError = errno;
    return r < 0 ? -1 : long(r);
}

long Socket_SendTo(int fd, uint32_t address, int port, const void* data, size_t n) {
    sockaddr_in a = Address(address, port);
    ssize_t r = sendto(fd, data, n, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (r < 0) s_lastError = errno;
    return r < 0 ? -1 : long(r);
}

long Socket_Recv(int fd, void* buffer, size_t n, bool peek, bool* wouldBlock) {
    ssize_t r = recv(fd, buffer, n, MSG_DONTWAIT | (peek ? MSG_PEEK : 0));
    if (wouldBlock) *wouldBlock = r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    if (r < 0) s_lastError = errno;
    return r < 0 ? -1 : long(r);
}

long Socket_RecvFrom(int fd, void* buffer, size_t n, uint32_t* address, int* port, bool* wouldBlock) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    ssize_t r = recvfrom(fd, buffer, n, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&a), &length);
    if (wouldBlock) *wouldBlock = r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    if (r < 0) {
        s_lastError = errno;
        return -1;
    }
    *address = a.sin_addr.s_addr;
    *port = ntohs(a.sin_port);
    return long(r);
}

long Socket_NextDatagramSize(int fd) {
    char none;
    ssize_t r = recv(fd, &none, 1, MSG_DONTWAIT | MSG_PEEK | MSG_TRUNC);
    return r < 0 ? -1 : long(r);
}

int Socket_Pending(int fd) {
    int n = 0;
    return ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

int Socket_Wait(int fd, bool read, bool write, int timeoutMs) {
    if (fd < 0) return 0;
    pollfd p{fd, static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0)), 0};
    int r;
    do r = poll(&p, 1, timeoutMs);
    while (r < 0 && errno == EINTR);
    if (r <= 0) return 0;
    return (p.revents & POLLIN ? 1 : 0) | (p.revents & POLLOUT ? 2 : 0) |
           (p.revents & (POLLERR | POLLHUP | POLLNVAL) ? 4 : 0);
}

int Socket_WaitAnyReadable(const int* fds, int count, bool* ready, int timeoutMs) {
    std::vector<pollfd> p(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) p[size_t(i)] = {fds[i], POLLIN, 0};
    int r;
    do r = poll(p.data(), nfds_t(p.size()), timeoutMs);
    while (r < 0 && errno == EINTR);
    if (r < 0) s_lastError = errno;
    for (int i = 0; i < count; ++i) ready[i] = r > 0 && fds[i] >= 0 && (p[size_t(i)].revents & (POLLIN | POLLHUP | POLLERR));
    return r;
}

const char* Socket_ErrorText(int error) {
    switch (error) {
    case EINTR: return "Error (WSAEINTR): interrupted system call\n";
    case EBADF: return "Error (WSAEBADF): bad file number\n";
    case EACCES: return "Error (WSAEACCES): permission denied\n";
    case EFAULT: return "Error (WSAEFAULT): bad address\n";
    case EINVAL: return "Error (WSAEINVAL): invalid argument\n";
    case EMFILE: return "Error (WSAEMFILE): too many open files\n";
    case EWOULDBLOCK: return "Error (WSAEWOULDBLOCK): operation would block\n";
    case EINPROGRESS: return "Error (WSAEINPROGRESS): operation now in progress\n";
    case EALREADY: return "Error (WSAEALREADY): operation already in progress\n";
    case ENOTSOCK: return "Error (WSAENOTSOCK): socket operation on non-socket\n";
    case EDESTADDRREQ: return "Error (WSAEDESTADDRREQ): destination address required\n";
    case EPROTOTYPE: return "Error (WSAEPROTOTYPE): protocol wrong type for socket\n";
    case EPROTONOSUPPORT: return "Error (WSAEPROTONOSUPPORT): protocol not suppported\n";
    case EOPNOTSUPP: return "Error (WSAEOPNOTSUPP): operation not supported on socket\n";
    case ETIMEDOUT: return "Error (WSAETIMEDOUT): Connection timed out.\n";
    case ECONNREFUSED: return "Error (WSAECONNREFUSED): Connection refused.\n";
    default: return "";
    }
}
