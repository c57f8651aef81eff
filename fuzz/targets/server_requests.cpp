// Raw HTTP requests to the reference server: the input is written as it is to a
// connection of a server running in this process (on loopback, with the sample content),
// then the connection is half-closed and the answer read to its end. A server that never
// ends the exchange is a hang.
#include "FuzzTarget.h"
#include "ReferenceServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

using namespace tribolan;
namespace fs = std::filesystem;

namespace {

server::ReferenceServer& theServer() {
    static std::unique_ptr<server::ReferenceServer> server = [] {
        server::ReferenceServerConfig config;
        std::string folder = (fs::temp_directory_path() / "tribolan-fuzz-server-XXXXXX").string();
        config.dataDir = mkdtemp(folder.data());
        config.passwordStrength = server::PasswordHasher::Strength::fastest();
        config.logRequests = false;
        config.log = [](const std::string&) {};
        auto s = std::make_unique<server::ReferenceServer>(config);
        s->start();
        return s;
    }();
    return *server;
}

int connectOnce(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// libFuzzer's timers interrupt system calls: each call below is tried again on EINTR.
int connectTo(int port) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = connectOnce(port);
        if (fd >= 0 || errno != EINTR) return fd;
    }
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = connectTo(theServer().port());
    if (fd < 0) {
        std::fprintf(stderr, "server_requests: cannot connect: %s\n", std::strerror(errno));
        __builtin_trap();
    }
    size_t sent = 0;
    while (sent < size) {
        ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // the server may close early on a bad request
        sent += static_cast<size_t>(n);
    }
    shutdown(fd, SHUT_WR);
    char buffer[16384];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, 15000);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            std::fprintf(stderr, "server_requests: no end to the exchange after 15 s\n");
            __builtin_trap();
        }
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
    }
    close(fd);
    return 0;
}
