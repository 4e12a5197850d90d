/*
 * Listens on a loopback port that the kernel picks and answers requests one after another on a
 * background thread. Each accepted connection is read into a request, which is recorded and passed
 * to the handler, and the handler's response is written back before the connection closes. The
 * handler runs on that thread, so whatever it shares with the test needs its own synchronisation.
 * Tests reach the server through Url and look at a locked copy of the record through Served.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: one thread, one request
// per connection, routes by path. It records the requests it served.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestHttpServer {
public:
    struct Request {
        std::string method, path, body;
        std::map<std::string, std::string> headers;
    };
    struct Response {
        int status = 200;
        std::string body;
        std::vector<std::string> headers;
        bool contentLength = true;   // false: the body ends where the connection does
    };
    using Handler = std::function<Response(const Request&)>;

    explicit TestHttpServer(Handler handler) : m_handler(std::move(handler)) {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the kernel for a free port, so servers in parallel test processes do not
        // collide; getsockname below reads back which one it chose.
        address.sin_port = 0;
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listen, 16);
        socklen_t length = sizeof address;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started last, once the socket listens and the port is known. A client may connect as
        // soon as the constructor returns, as the backlog holds it until accept.
        m_thread = std::thread([this] { Serve(); });
    }
    ~TestHttpServer() {
        // Serve sees the flag after its current poll or request, and the socket is closed only
        // after the join, when the thread no longer uses it.
        m_quit = true;
        m_thread.join();
        close(m_listen);
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    std::vector<Request> Served() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_served;
    }

private:
    void Serve() {
        while (!m_quit) {
            pollfd p{m_listen, POLLIN, 0};
            // The 50 ms timeout lets an idle loop get back to testing m_quit.
            if (poll(&p, 1, 50) <= 0) continue;
            int client = accept(m_listen, nullptr, nullptr);
            if (client < 0) continue;
            Handle(client);
            close(client);
        }
    }

    void Handle(int client) {
        std::string data;
        char chunk[65536];
        size_t headerEnd = std::string::npos;
        // Headers can arrive in pieces, so the whole buffer is searched after each read, which
        // also finds a terminator split across two reads. A client that closes before it is
        // neither recorded nor answered.
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            ssize_t n = recv(client, chunk, sizeof chunk, 0);
            if (n <= 0) return;
            data.append(chunk, size_t(n));
        }
        Request request;
        std::string head = data.substr(0, headerEnd);
        size_t lineEnd = head.find("\r\n");
        std::string requestLine = head.substr(0, lineEnd);
        // The path lies between the first and last space: "GET /a HTTP/1.1" has them at 3 and 6,
        // so two characters are taken from 4.
        size_t space1 = requestLine.find(' '), space2 = requestLine.rfind(' ');
        request.method = requestLine.substr(0, space1);
        request.path = requestLine.substr(space1 + 1, space2 - space1 - 1);
        size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            size_t end = head.find("\r\n", pos);
            if (end == std::string::npos) end = head.size();
            std::string line = head.substr(pos, end - pos);
            size_t colon = line.find(": ");
            if (colon != std::string::npos) request.headers[line.substr(0, colon)] = line.substr(colon + 2);
            pos = end + 2;
        }
        size_t length = request.headers.count("Content-Length") ? std::stoul(request.headers["Content-Length"]) : 0;
        // The last read may have gone past the blank line, so those bytes begin the body and only
        // the rest is received.
        request.body = data.substr(headerEnd + 4);
        while (request.body.size() < length) {
            ssize_t n = recv(client, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            request.body.append(chunk, size_t(n));
        }
        {
            // Recorded before the answer is sent, so a client holding its response finds the
            // request in Served. The lock is released before the handler runs, so the handler may
            // call Served itself.
            std::lock_guard<std::mutex> guard(m_lock);
            m_served.push_back(request);
        }
        Response response = m_handler(request);
        std::string out = "HTTP/1.1 " + std::to_string(response.status) + " X\r\n";
        if (response.contentLength) out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
        out += "Connection: close\r\n";
        for (const std::string& h : response.headers) out += h + "\r\n";
        out += "\r\n" + response.body;
        for (size_t sent = 0; sent < out.size();) {
            // One send may take only part of the data. MSG_NOSIGNAL turns a client that hung up
            // into an error result instead of a SIGPIPE that would end the test process.
            ssize_t n = send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
    }

    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
    std::mutex m_lock;
    std::vector<Request> m_served;
};
