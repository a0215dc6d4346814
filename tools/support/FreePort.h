#pragma once
// A loopback port that nothing listens on, for programs started on a port of their own.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace services {

/// A port on 127.0.0.1 where nothing listens: bound to port 0, then closed again.
inline int unusedLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

} // namespace services
