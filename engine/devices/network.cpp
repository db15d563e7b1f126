/*
 * Runs non-blocking TCP sockets that callers drive by polling. Open and Listen return before a
 * peer is there, and IsConnected, which Read, Write and PendingReadSize call first, completes the
 * connect or the accept. Bytes the kernel does not take at once wait in outgoing_, from
 * outgoing_start_ on, and go out in a later call, so unsent data moves only while the caller keeps
 * calling. Errors in sending or receiving end in Drop, after which the socket reports itself as
 * not connected.
 */
#include "engine/devices/network.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Checked when a socket is made and when a local name or address is asked for; a NetSocket that
// already exists does not look at it.
bool network_started = false;

// The socket address of host:port: its first IPv4 address, else its first
// IPv6 address (names that only have IPv6 addresses still connect).
bool Resolve(const std::string& host, int port, sockaddr_storage* address, socklen_t* length) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || list == nullptr) return false;
    const addrinfo* chosen = nullptr;
    // Two passes, because the resolver may list an IPv6 address ahead of an IPv4 one. The test on
    // chosen stops at the first match and skips the second pass when the first found something.
    for (const addrinfo* entry = list; entry != nullptr && chosen == nullptr; entry = entry->ai_next)
        if (entry->ai_family == AF_INET) chosen = entry;
    for (const addrinfo* entry = list; entry != nullptr && chosen == nullptr; entry = entry->ai_next)
        if (entry->ai_family == AF_INET6) chosen = entry;
    bool found = chosen != nullptr && chosen->ai_addrlen <= sizeof(*address);
    if (found) {
        // Copied out because freeaddrinfo releases the memory that ai_addr points to.
        std::memcpy(address, chosen->ai_addr, chosen->ai_addrlen);
        *length = chosen->ai_addrlen;
        // The lookup was given no service name, so the port has to be filled in here, in network
        // byte order. Open has already limited it to 0..65535, so the cast loses nothing.
        uint16_t net_port = htons(static_cast<uint16_t>(port));
        if (chosen->ai_family == AF_INET) reinterpret_cast<sockaddr_in*>(address)->sin_port = net_port;
        else reinterpret_cast<sockaddr_in6*>(address)->sin6_port = net_port;
    }
    freeaddrinfo(list);
    return found;
}

std::string FormatIPv4(const in_addr& address) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&address.s_addr);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
           std::to_string(b[3]);
}

// The first IPv4 address of the machine's interfaces, one that is not the
// loopback address when there is one.
std::string FirstInterfaceAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return "";
    std::string loopback, other;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        const in_addr& address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        std::string text = FormatIPv4(address);
        if ((ntohl(address.s_addr) >> 24) == 127) {
            if (loopback.empty()) loopback = text;
        } else if (other.empty()) {
            other = text;
        }
    }
    freeifaddrs(list);
    return other.empty() ? loopback : other;
}

}  // namespace

bool StartNetwork() {
    network_started = true;
    return true;
}

void StopNetwork() { network_started = false; }

bool IsNetworkStarted() { return network_started; }

std::string GetLocalName() {
    if (!network_started) return "";
    // Zero-filled and passed as one byte shorter, so the text stays terminated even if the name is
    // cut off.
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0) return "";
    return name;
}

std::string GetLocalAddress() {
    if (!network_started) return "";
    std::string name = GetLocalName();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (!name.empty() && getaddrinfo(name.c_str(), nullptr, &hints, &list) == 0 && list != nullptr) {
        std::string text = FormatIPv4(reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr);
        freeaddrinfo(list);
        return text;
    }
    // A host name the resolver does not know still has interface addresses.
    return FirstInterfaceAddress();
}

NetSocket* NetSocket::Open(const std::string& host, int port) {
    if (!network_started || port < 0 || port > 65535) return nullptr;
    sockaddr_storage address{};
    socklen_t length = 0;
    if (!Resolve(host, port, &address, &length)) return nullptr;
    int fd = socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    int no_delay = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &no_delay, sizeof(no_delay));
    // EINPROGRESS is the normal answer of a non-blocking connect; IsConnected finds out later how
    // the attempt ended.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 && errno != EINPROGRESS) {
        close(fd);
        return nullptr;
    }
    return new NetSocket(fd, false);
}

NetSocket* NetSocket::Listen(int port) {
    if (!network_started || port < 0 || port > 65535) return nullptr;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    // A game started again at once can listen on the port it just used
    // (connections of the last run may still be winding down).
    int reuse = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 1) != 0) {
        close(fd);
        return nullptr;
    }
    return new NetSocket(fd, true);
}

NetSocket::~NetSocket() { Close(); }

void NetSocket::Close() {
    // A second call finds fd_ at -1 and closes nothing, so the destructor can follow Close or
    // Drop. Bytes still waiting in outgoing_ are discarded.
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    connected_ = false;
    listening_ = false;
    outgoing_.clear();
    outgoing_start_ = 0;
}

// A connection that broke: nothing more is sent or received on it.
void NetSocket::Drop() {
    Close();
    failed_ = true;
}

bool NetSocket::IsConnected() {
    if (fd_ < 0 || failed_) return false;
    if (!connected_) {
        if (listening_) {
            int client = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (client < 0) return false;
            // The listener goes only once a client is in hand; until then fd_ stays the listening
            // socket and each call tries again. From here fd_ is the connection itself.
            close(fd_);
            fd_ = client;
            listening_ = false;
            int no_delay = 1;
            setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &no_delay, sizeof(no_delay));
        } else {
            pollfd ready{fd_, POLLOUT, 0};
            // POLLERR and POLLHUP pass too, so that a refused attempt reaches the SO_ERROR check
            // instead of looking unfinished forever.
            if (poll(&ready, 1, 1) != 1 || !(ready.revents & (POLLOUT | POLLERR | POLLHUP))) return false;
            // Writable also means the attempt ended; only no error is a connection.
            int error = 0;
            socklen_t length = sizeof(error);
            if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
                Drop();
                return false;
            }
        }
        connected_ = true;
    }
    Flush();
    // Not simply true: Flush may just have dropped the connection.
    return connected_;
}

void NetSocket::Flush() {
    while (connected_ && outgoing_start_ < outgoing_.size()) {
        ssize_t sent = send(fd_, outgoing_.data() + outgoing_start_, outgoing_.size() - outgoing_start_,
                            MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            outgoing_start_ += static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        Drop();
        return;
    }
    // Sent bytes are skipped by index and erased rarely, since erasing moves the rest. In a 3 MiB
    // buffer, 1.2 MiB sent stays in place, being under half; at 1.6 MiB it is erased and the
    // remaining 1.4 MiB move down.
    if (outgoing_start_ == outgoing_.size()) {
        outgoing_.clear();
        outgoing_start_ = 0;
    } else if (outgoing_start_ > (1u << 20) && outgoing_start_ * 2 > outgoing_.size()) {
        outgoing_.erase(outgoing_.begin(), outgoing_.begin() + static_cast<std::ptrdiff_t>(outgoing_start_));
        outgoing_start_ = 0;
    }
}

int NetSocket::PendingReadSize() {
    if (!IsConnected()) return -1;
    int pending = 0;
    if (ioctl(fd_, FIONREAD, &pending) != 0) return -1;
    return pending;
}

bool NetSocket::Read(int size, std::vector<uint8_t>* out) {
    out->clear();
    if (!IsConnected()) return false;
    if (size <= 0) return true;
    int pending = 0;
    if (ioctl(fd_, FIONREAD, &pending) != 0) pending = 0;
    // Keeps a huge size from allocating a huge buffer. For size 1000000, 200000 waiting bytes give
    // a limit of 200000 and 100 waiting bytes give 65536; size 10 stays 10.
    size_t limit = static_cast<size_t>(std::min(size, std::max(pending, kReadChunk)));
    out->resize(limit);
    ssize_t received;
    do {
        received = recv(fd_, out->data(), limit, MSG_DONTWAIT);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        out->clear();
        // Having nothing to read yet leaves the connection up; other errors end it. Both return
        // false, and IsConnected tells them apart afterwards.
        if (errno != EAGAIN && errno != EWOULDBLOCK) Drop();
        return false;
    }
    // A received count of 0 means the peer has finished sending; it leaves *out empty and does not
    // drop the socket here.
    out->resize(static_cast<size_t>(received));
    return true;
}

void NetSocket::Write(const uint8_t* bytes, size_t size) {
    if (!IsConnected() || size == 0) return;
    // Sending directly while older bytes wait would put the new ones ahead of them.
    if (outgoing_start_ == outgoing_.size()) {
        // Nothing is waiting: hand the bytes straight to the socket.
        ssize_t sent;
        do {
            sent = send(fd_, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        } while (sent < 0 && errno == EINTR);
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            Drop();
            return;
        }
        // If 600 of 1000 bytes are accepted, the last 400 go on to the queue; when the socket
        // would block, all 1000 do.
        size_t accepted = sent > 0 ? static_cast<size_t>(sent) : 0;
        bytes += accepted;
        size -= accepted;
        if (size == 0) return;
    }
    // Counts unsent bytes only, not the sent ones still at the front of outgoing_. Going over the
    // limit loses the whole queue along with the connection.
    if (outgoing_.size() - outgoing_start_ + size > kMaxOutgoing) {
        Drop();
        return;
    }
    outgoing_.insert(outgoing_.end(), bytes, bytes + size);
    Flush();
}
