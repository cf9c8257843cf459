// Small fixtures for the services' tests and for any other layer's that
// keep files or wait on a worker (so they sit on the ground): a temporary
// data directory, a loopback HTTP server the test starts itself, and a
// bounded wait that keeps the engine ticking while a worker thread finishes.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"

// Owns one freshly made directory and deletes it with its contents at the end of its life. Copying
// is ruled out because two owners would both delete the same directory.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnel-services-XXXXXX").string();
        // mkdtemp replaces the six X's in place with characters that make the name unique, hence
        // the writable buffer, and creates the directory in the same call.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TemporaryDirectory() {
        // The overload with an error code doesn't report a failed removal by throwing, which would
        // end the program if it left a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

private:
    std::string path_;
};

// Declare the TemporaryDirectory before the engine that uses it: destruction runs in reverse, so
// the engine is then gone before its files are.
inline EngineOptions headlessIn(const std::string& dataDir) {
    EngineOptions options;
    options.headless = true;
    options.paintHeadless = false;  // as in TestContext
    options.dataDir = dataDir;
    return options;
}

// Ticks the engine until the condition holds or ten seconds of real time
// have passed (a worker thread is involved, so frames alone are not enough).
inline bool tickUntil(Engine& engine, const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine.tick(Engine::headlessFrameTime);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Filled by position in the server's 404 reply, so the order of the fields matters.
struct HttpReply {
    int status = 200;
    std::string reason = "OK";
    // Whole lines such as "Name: value", without the line end, which the server adds.
    std::vector<std::string> headers;
    std::string body;
    int delayMilliseconds = 0;  // before anything is sent
    bool sendLength = true;     // false: the body ends when the connection closes
};

// One thread accepts on 127.0.0.1 (any free port) and each connection is
// served on its own thread: the request line picks a reply by path.
class LocalHttpServer {
public:
    LocalHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        // The zeroed address leaves the port at 0, which asks the kernel for a free one;
        // getsockname then reads back the number it chose.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(listener_, 16) != 0)
            throw std::runtime_error("the test server cannot listen on a loopback port");
        socklen_t length = sizeof(address);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, in the body: by now the socket listens and the members declared after the
        // thread, such as the mutex and the maps, exist.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~LocalHttpServer() {
        // The order matters. The flag ends the loops, the acceptor is joined first so that the
        // list of connections can't grow while it is walked, and the listener is closed once no
        // thread uses it.
        stopping_ = true;
        acceptor_.join();
        for (auto& connection : connections_) connection.join();
        ::close(listener_);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // May be called while the server runs; a later reply for the same path replaces the earlier
    // one.
    void route(const std::string& path, HttpReply reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = std::move(reply);
    }
    // The path must begin with a slash and is matched whole, query included: a route for /a
    // doesn't answer /a?x=1.
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }
    int hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Unknown paths read as 0, and the lookup adds them to the map, so this can't be const.
        // Requests that end in a 404 are counted too.
        return hits_[path];
    }

    // A loopback port on which nothing listens.
    static int closedPort() {
        // Bound only to learn a free port number. The socket never listens and is closed again
        // before the number is returned.
        int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            throw std::runtime_error("no free loopback port");
        socklen_t length = sizeof(address);
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(probe);
        return ntohs(address.sin_port);
    }

private:
    void acceptLoop() {
        while (!stopping_) {
            pollfd waiting{listener_, POLLIN, 0};
            // Waits 20 ms at most, so the stop flag is seen soon even if no client ever connects.
            if (::poll(&waiting, 1, 20) <= 0) continue;
            int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            connections_.emplace_back([this, client] { serve(client); });
        }
    }

    void serve(int client) {
        std::string request;
        char buffer[2048];
        // Reads up to the blank line that ends the headers; a request body is neither waited for
        // nor looked at. Searching the whole text finds the blank line even when it is split
        // between two reads.
        while (request.find("\r\n\r\n") == std::string::npos && !stopping_) {
            pollfd waiting{client, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) continue;
            ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
        }
        // The path lies between the first two spaces: in "GET /a HTTP/1.1" they are at 3 and 6,
        // which gives 2 characters from position 4, "/a". A request cut short gives an empty path.
        size_t start = request.find(' ');
        size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
        std::string path = end == std::string::npos ? "" : request.substr(start + 1, end - start - 1);
        HttpReply reply{404, "Not Found", {}, "no such page", 0, true};
        {
            // The reply is copied under the lock and sent outside it, so a delayed answer holds up
            // neither other connections nor the test thread.
            std::lock_guard<std::mutex> lock(mutex_);
            ++hits_[path];
            auto found = routes_.find(path);
            if (found != routes_.end()) reply = found->second;
        }
        // Slept in slices so that stopping the server cuts a long delay short. The delay rounds up
        // to whole slices: 25 ms takes three, about 30 ms.
        for (int waited = 0; waited < reply.delayMilliseconds && !stopping_; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        for (const std::string& header : reply.headers) head += header + "\r\n";
        if (reply.sendLength) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        sendAll(client, head);
        sendAll(client, reply.body);
        ::shutdown(client, SHUT_WR);
        ::close(client);
    }

    static void sendAll(int client, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns writing to
            // a client that has hung up into an error return, where SIGPIPE would by default kill
            // the test program.
            ssize_t n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    // Set by the destructor's thread and read by the acceptor and the connection threads without
    // the mutex, so it has to be atomic.
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    // Touched by the acceptor alone until it has been joined, so it needs no lock. Finished
    // threads stay here until the destructor joins them.
    std::vector<std::thread> connections_;
    // Guards the routes and the hit counts, which the test thread and the connection threads
    // share.
    std::mutex mutex_;
    std::map<std::string, HttpReply> routes_;
    std::map<std::string, int> hits_;
};
