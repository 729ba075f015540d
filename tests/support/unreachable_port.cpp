#include "support/unreachable_port.h"

#include "support/stream_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

UnreachablePort::UnreachablePort() {
    listener_ = LoopbackSocket(port_);
    if (listener_ < 0 || ::listen(listener_, 0) != 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Never accepted: it stays in the queue, which then holds no more.
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (filler >= 0 && ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        filler_ = filler;
    else if (filler >= 0)
        ::close(filler);
}

UnreachablePort::~UnreachablePort() {
    for (int fd : {filler_, listener_})
        if (fd >= 0)
            ::close(fd);
}

QString UnreachablePort::url(const QString& path) const {
    return QStringLiteral("mms://127.0.0.1:%1/%2").arg(port_).arg(path);
}
