#pragma once
// RawConnection: a plain TCP connection to a test server, for requests no HTTP client would
// send (bodies on GET, half heads, smuggled requests). Reads wait on the socket with a
// real-time safety limit, so a broken server fails the test instead of hanging it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

namespace tribolan::server::testing {

class RawConnection {
public:
    explicit RawConnection(int port) {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            throw std::runtime_error("cannot connect to the test server");
    }
    ~RawConnection() { ::close(socket_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    void send(const std::string& bytes) {
        ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    /// Everything the server sends until it closes the connection (or the safety limit).
    std::string readUntilClosed(std::chrono::seconds limit = std::chrono::seconds(10)) {
        std::string received;
        auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            pollfd waiting{socket_, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0) continue;
            char buffer[4096];
            ssize_t count = ::recv(socket_, buffer, sizeof(buffer), 0);
            if (count <= 0) {
                closed_ = true;
                break;
            }
            received.append(buffer, static_cast<std::size_t>(count));
        }
        return received;
    }

    /// Whether the last read ended because the server closed the connection.
    bool closed() const { return closed_; }

private:
    int socket_ = -1;
    bool closed_ = false;
};

/// How many times a text occurs in another.
inline int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace tribolan::server::testing
