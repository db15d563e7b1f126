// Plain TCP connections for games: one outgoing connection or one incoming
// connection per socket, non-blocking throughout. The only wait anywhere is
// the one-millisecond readiness poll of an outgoing connection that has not
// been seen connected yet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Networking exists between StartNetwork and StopNetwork (the start-up
// sequence calls them only when the engine configuration allows it).
bool StartNetwork();
void StopNetwork();
bool IsNetworkStarted();

// This machine's host name (at most 255 characters) and its first IPv4
// address as "a.b.c.d"; "" when the network is not started or there is none.
std::string GetLocalName();
std::string GetLocalAddress();

class NetSocket {
public:
    // Bytes a socket keeps for a peer that does not read; beyond this the
    // connection is closed rather than the buffer growing without end.
    static constexpr size_t kMaxOutgoing = 16u << 20;
    // The most one Read receives beyond what is already waiting.
    static constexpr int kReadChunk = 64 << 10;

    // A socket connecting to host:port (the first IPv4 address of the name,
    // else its first IPv6 address); nullptr when the network is not started,
    // the name does not resolve or the socket cannot be made.
    static NetSocket* Open(const std::string& host, int port);
    // A socket waiting for one incoming connection on port; nullptr on failure.
    static NetSocket* Listen(int port);

    ~NetSocket();
    NetSocket(const NetSocket&) = delete;
    NetSocket& operator=(const NetSocket&) = delete;

    // The connection test: true once connected. A listening socket accepts
    // its one client here and stops listening; an outgoing socket is
    // connected when it turns writable with no pending socket error. Sends
    // what earlier writes left over first.
    bool IsConnected();
    // Bytes ready to be read, or -1 when not connected or the query fails.
    int PendingReadSize();
    // Receives at most size bytes (and at most what is waiting or
    // kReadChunk, whichever is more) into *out. false when nothing could be
    // received (not connected, nothing waiting, an error); true with an
    // empty *out when the peer closed the connection.
    bool Read(int size, std::vector<uint8_t>* out);
    // Sends what the socket accepts now and keeps the rest, in order, for the
    // next call; does nothing when not connected.
    void Write(const uint8_t* bytes, size_t size);
    // Closes the connection (or the listening socket); later calls see a
    // socket that is not connected.
    void Close();

    bool listening() const { return listening_; }

private:
    NetSocket(int fd, bool listening) : fd_(fd), listening_(listening) {}
    void Flush();
    void Drop();

    int fd_;
    bool listening_;
    bool connected_ = false;
    bool failed_ = false;  // the outgoing connection was refused or broke
    std::vector<uint8_t> outgoing_;
    size_t outgoing_start_ = 0;
};
