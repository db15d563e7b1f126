// The socket natives against peers the test runs itself on the loopback
// interface, hostile ones included: a flood, a peer that never reads and a
// reset in mid-stream.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/devices/network.h"
#include "tests/network/free_port.h"

namespace {

using network_test::FreePort;

// A blocking client connection to the loopback port; -1 when refused.
int ConnectPeer(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A blocking server on a free port accepting one client.
struct PeerServer {
    PeerServer() {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        listen(listener, 4);
    }
    ~PeerServer() { close(listener); }
    int Accept() const { return accept(listener, nullptr, nullptr); }
    int listener;
    int port;
};

int OpenDescriptors() {
    int count = 0;
    DIR* folder = opendir("/proc/self/fd");
    while (readdir(folder) != nullptr) ++count;
    closedir(folder);
    return count;
}

// Repeats the connection test until it holds or about two seconds pass.
bool WaitConnected(NetSocket& socket) {
    for (int i = 0; i < 2000; ++i)
        if (socket.IsConnected()) return true;
    return false;
}

class NetSocketTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartNetwork()); }
    void TearDown() override { StopNetwork(); }
};

TEST_F(NetSocketTest, ListeningServesExactlyOneClient) {
    int port = FreePort();
    std::unique_ptr<NetSocket> server(NetSocket::Listen(port));
    ASSERT_NE(server, nullptr);
    EXPECT_FALSE(server->IsConnected());  // no client yet: at once
    int client = ConnectPeer(port);
    ASSERT_GE(client, 0);
    EXPECT_TRUE(WaitConnected(*server));
    EXPECT_FALSE(server->listening());
    EXPECT_EQ(ConnectPeer(port), -1);  // the listening socket is gone
    close(client);
}

TEST_F(NetSocketTest, ReadsWhatIsWaitingAndSeesTheEndOfTheConnection) {
    PeerServer peer;
    std::unique_ptr<NetSocket> socket(NetSocket::Open("127.0.0.1", peer.port));
    ASSERT_NE(socket, nullptr);
    int other = peer.Accept();
    ASSERT_TRUE(WaitConnected(*socket));

    std::vector<uint8_t> bytes;
    EXPECT_TRUE(socket->Read(0, &bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(socket->Read(16, &bytes));  // nothing waiting
    EXPECT_EQ(socket->PendingReadSize(), 0);

    ASSERT_EQ(send(other, "hello", 5, 0), 5);
    while (socket->PendingReadSize() < 5) std::this_thread::yield();
    ASSERT_TRUE(socket->Read(3, &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hel");
    ASSERT_TRUE(socket->Read(16, &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "lo");

    close(other);
    bool ended = false;
    for (int i = 0; i < 2000 && !ended; ++i) ended = socket->Read(16, &bytes) && bytes.empty();
    EXPECT_TRUE(ended);
}

TEST_F(NetSocketTest, RefusedConnectionNeverReadsAsConnected) {
    std::unique_ptr<NetSocket> socket(NetSocket::Open("127.0.0.1", FreePort()));
    ASSERT_NE(socket, nullptr);
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(socket->IsConnected());
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(socket->Read(16, &bytes));
    EXPECT_EQ(socket->PendingReadSize(), -1);
    socket->Write(reinterpret_cast<const uint8_t*>("x"), 1);  // nothing, no signal
}

TEST_F(NetSocketTest, NamesThatDoNotResolveAndAStoppedNetworkGiveNothing) {
    EXPECT_EQ(NetSocket::Open("no-such-host.invalid", 80), nullptr);
    EXPECT_EQ(NetSocket::Open("127.0.0.1", 70000), nullptr);
    EXPECT_FALSE(GetLocalName().empty());
    StopNetwork();
    EXPECT_EQ(NetSocket::Open("127.0.0.1", 80), nullptr);
    EXPECT_EQ(NetSocket::Listen(FreePort()), nullptr);
    EXPECT_EQ(GetLocalName(), "");
    EXPECT_EQ(GetLocalAddress(), "");
}

// A peer sending 100 MB as fast as it can while the game reads in pieces of
// at most 1000 bytes: every byte arrives, in order.
TEST_F(NetSocketTest, FloodIsReadInOrderInSmallPieces) {
    PeerServer peer;
    std::unique_ptr<NetSocket> socket(NetSocket::Open("127.0.0.1", peer.port));
    ASSERT_NE(socket, nullptr);
    const size_t total = 100u << 20;
    std::thread sender([&] {
        int other = peer.Accept();
        std::vector<uint8_t> block(1 << 16);
        for (size_t sent = 0; sent < total;) {
            for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>((sent + i) % 251);
            ssize_t n = send(other, block.data(), std::min(block.size(), total - sent), MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        close(other);
    });
    ASSERT_TRUE(WaitConnected(*socket));
    size_t received = 0;
    bool in_order = true;
    std::vector<uint8_t> bytes;
    while (true) {
        if (!socket->Read(1000, &bytes)) continue;
        if (bytes.empty()) break;
        EXPECT_LE(bytes.size(), 1000u);
        for (uint8_t b : bytes) in_order = in_order && b == (received++ % 251);
    }
    sender.join();
    EXPECT_EQ(received, total);
    EXPECT_TRUE(in_order);
}

// A huge read size receives a bounded amount, never allocating the size.
TEST_F(NetSocketTest, HugeReadSizeReceivesABoundedAmount) {
    PeerServer peer;
    std::unique_ptr<NetSocket> socket(NetSocket::Open("127.0.0.1", peer.port));
    int other = peer.Accept();
    ASSERT_TRUE(WaitConnected(*socket));
    ASSERT_EQ(send(other, "abc", 3, 0), 3);
    std::vector<uint8_t> bytes;
    while (!socket->Read(2147483647, &bytes)) std::this_thread::yield();
    EXPECT_EQ(bytes.size(), 3u);
    EXPECT_LE(bytes.capacity(), static_cast<size_t>(NetSocket::kReadChunk));
    close(other);
}

// Bytes a peer does not take yet are kept in order and sent by later calls.
TEST_F(NetSocketTest, WritesThePeerDoesNotTakeYetAreKeptInOrder) {
    PeerServer peer;
    std::unique_ptr<NetSocket> socket(NetSocket::Open("127.0.0.1", peer.port));
    int other = peer.Accept();
    ASSERT_TRUE(WaitConnected(*socket));
    const size_t total = 8u << 20;  // far more than the socket buffers hold
    std::vector<uint8_t> block(1 << 20);
    for (size_t sent = 0; sent < total; sent += block.size()) {
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>((sent + i) % 253);
        socket->Write(block.data(), block.size());
    }
    std::atomic<bool> done{false};
    size_t received = 0;
    bool in_order = true;
    std::thread reader([&] {
        std::vector<uint8_t> buffer(1 << 16);
        while (received < total) {
            ssize_t n = recv(other, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            for (ssize_t i = 0; i < n; ++i) in_order = in_order && buffer[i] == (received++ % 253);
        }
        done = true;
    });
    for (int i = 0; i < 100000 && !done; ++i) {
        EXPECT_TRUE(socket->IsConnected());
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    reader.join();
    EXPECT_EQ(received, total);
    EXPECT_TRUE(in_order);
    close(other);
}

// A peer that never reads: the kept bytes stop at the bound and the
// connection is closed instead of growing.
TEST_F(NetSocketTest, PeerThatNeverReadsIsDroppedAtTheBound) {
    PeerServer peer;
    std::unique_ptr<NetSocket> socket(NetSocket::Open("127.0.0.1", peer.port));
    int other = peer.Accept();
    ASSERT_TRUE(WaitConnected(*socket));
    std::vector<uint8_t> block(1 << 20, 7);
    int written = 0;
    for (; written < 50 && socket->IsConnected(); ++written) socket->Write(block.data(), block.size());
    EXPECT_LT(written, 50);
    EXPECT_GE(written, 16);  // nothing refused below the bound
    EXPECT_FALSE(socket->IsConnected());
    close(other);
}

// A reset in mid-stream ends the connection: no crash, no signal, no hang.
TEST_F(NetSocketTest, ResetInMidStreamEndsTheConnection) {
    PeerServer peer;
    std::unique_ptr<NetSocket> socket(NetSocket::Open("127.0.0.1", peer.port));
    int other = peer.Accept();
    ASSERT_TRUE(WaitConnected(*socket));
    ASSERT_EQ(send(other, "partial", 7, 0), 7);
    linger reset{1, 0};
    setsockopt(other, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    close(other);
    std::vector<uint8_t> block(4096, 1), bytes;
    for (int i = 0; i < 200; ++i) {
        socket->Write(block.data(), block.size());
        socket->Read(4096, &bytes);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_FALSE(socket->IsConnected());
    EXPECT_EQ(socket->PendingReadSize(), -1);
}

// Sockets opened, listened on, connected and dropped in a loop leave no
// descriptor behind.
TEST_F(NetSocketTest, NoDescriptorIsLeaked) {
    int before = OpenDescriptors();
    PeerServer peer;
    for (int i = 0; i < 200; ++i) {
        std::unique_ptr<NetSocket> listening(NetSocket::Listen(FreePort()));
        std::unique_ptr<NetSocket> connecting(NetSocket::Open("127.0.0.1", peer.port));
        std::unique_ptr<NetSocket> refused(NetSocket::Open("127.0.0.1", FreePort()));
        if (i % 2 == 0 && connecting) {
            int other = peer.Accept();
            connecting->IsConnected();
            close(other);
        } else if (connecting) {
            connecting->Close();
        }
    }
    EXPECT_LE(OpenDescriptors(), before + 1);  // the peer's listener
}

}  // namespace
