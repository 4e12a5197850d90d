#pragma once
// A small client of the remote debugger protocol for tests: connects to
// 127.0.0.1, takes the greeting, logs in with a token and exchanges
// request and reply packets. Every wait is bounded.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class DebugClient {
public:
    DebugClient() = default;
    ~DebugClient() { Close(); }
    DebugClient(const DebugClient&) = delete;
    DebugClient& operator=(const DebugClient&) = delete;

    bool Connect(int port) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    void Close() {
        if (fd >= 0) close(fd);
        fd = -1;
    }

    // Reads the greeting and sends the 16-byte login block with the token
    // as its fourth word; true when the 12-byte reply comes back.
    bool Login(uint32_t token) {
        std::vector<uint8_t> greeting;
        if (!ReadExactly(18, &greeting) || std::memcmp(greeting.data(), "KS:Quelva-Connect", 18) != 0) return false;
        const uint32_t block[4] = {0x4B534C31u, 0x6E69676Cu, 16, token};
        if (!SendBytes(block, sizeof block)) return false;
        std::vector<uint8_t> reply;
        if (!ReadExactly(6, &reply)) return false;
        if (std::memcmp(reply.data(), "KS:BYE", 6) == 0) return false;
        std::vector<uint8_t> rest;
        return ReadExactly(6, &rest);
    }

    bool SendBytes(const void* data, size_t n) {
        return fd >= 0 && send(fd, data, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
    }

    // A request: {0xBE11C0DE, 44, size, command} and the payload.
    bool Request(uint32_t command, const std::vector<uint8_t>& payload = {}) {
        std::vector<uint8_t> packet(16);
        const uint32_t header[4] = {0xBE11C0DEu, 44, uint32_t(16 + payload.size()), command};
        std::memcpy(packet.data(), header, 16);
        packet.insert(packet.end(), payload.begin(), payload.end());
        return SendBytes(packet.data(), packet.size());
    }

    // The next reply whole (its 12-byte header included); false when none
    // arrives in time or the header is not a reply's.
    bool Reply(std::vector<uint8_t>* packet, int timeoutMs = 5000) {
        if (!ReadExactly(8, packet, timeoutMs)) return false;
        uint32_t magic, size;
        std::memcpy(&magic, packet->data(), 4);
        std::memcpy(&size, packet->data() + 4, 4);
        if (magic != 0xBE11C0DEu || size < 12 || size > (64u << 20)) return false;
        std::vector<uint8_t> rest;
        if (!ReadExactly(size - 8, &rest, timeoutMs)) return false;
        packet->insert(packet->end(), rest.begin(), rest.end());
        return true;
    }

    // Whether anything (or the peer's close) arrives within the time.
    bool Readable(int timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, timeoutMs) > 0;
    }

    bool ReadExactly(size_t n, std::vector<uint8_t>* out, int timeoutMs = 5000) {
        out->assign(n, 0);
        size_t got = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got < n) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !Readable(int(left.count()))) return false;
            const ssize_t r = recv(fd, out->data() + got, n - got, 0);
            if (r <= 0) return false;
            got += size_t(r);
        }
        return true;
    }

    int fd = -1;
};

// Builds a request payload field by field.
struct DebugPayload {
    std::vector<uint8_t> bytes;
    template <class T>
    DebugPayload& Put(T v) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof v);
        return *this;
    }
    DebugPayload& U32(uint32_t v) { return Put(v); }
    DebugPayload& S32(int32_t v) { return Put(v); }
    DebugPayload& U64(uint64_t v) { return Put(v); }
    DebugPayload& F64(double v) { return Put(v); }
    // A debugger's text: u32 count with the zero, the bytes, the zero.
    DebugPayload& Text(const std::string& s) {
        U32(uint32_t(s.size() + 1));
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
        return *this;
    }
    DebugPayload& Raw(const std::vector<uint8_t>& b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
};

// Reads a reply in order.
struct DebugReader {
    const std::vector<uint8_t>& b;
    size_t at = 12;  // after the reply header
    bool ok = true;
    explicit DebugReader(const std::vector<uint8_t>& bytes) : b(bytes) {}
    template <class T>
    T Get() {
        T v{};
        if (at + sizeof v > b.size()) {
            ok = false;
            return v;
        }
        std::memcpy(&v, b.data() + at, sizeof v);
        at += sizeof v;
        return v;
    }
    uint32_t U32() { return Get<uint32_t>(); }
    int32_t S32() { return Get<int32_t>(); }
    uint64_t U64() { return Get<uint64_t>(); }
    double F64() { return Get<double>(); }
    std::string Text() {
        const uint32_t n = U32();
        if (!ok || n == 0 || at + n > b.size()) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(b.data() + at), n - 1);
        at += n;
        return s;
    }
    void Skip(size_t n) { at += n; }
};
