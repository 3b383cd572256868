// The simulator's end of Modbus TCP: a listening socket and the masters connected to it.
// All platform-specific socket code of the simulator lives here.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class SimTcp {
public:
    SimTcp() = default;
    ~SimTcp();
    SimTcp(const SimTcp&) = delete;
    SimTcp& operator=(const SimTcp&) = delete;

    // Listens on host (a numeric address or a name) and port; port 0 takes any free port.
    // Returns an error text, or nothing.
    std::optional<std::string> listen(const std::string& host, int port);
    // Closes the listener and every connected master.
    void close();
    bool is_open() const { return listener_ >= 0; }
    // The address listened on ("127.0.0.1:1502", "[::1]:1502"), with the port actually bound.
    const std::string& address() const { return address_; }

    // What one master sent: its bytes, or that it hung up (bytes empty, closed true).
    struct Received {
        int client = -1;
        std::vector<uint8_t> bytes;
        bool closed = false;
    };
    // Waits up to timeout, taking on masters that connect meanwhile and passing on answers that
    // waited for room; nothing on time-out. Masters take turns, so one that sends without pause
    // cannot starve the others.
    std::optional<Received> wait(std::chrono::milliseconds timeout);
    // Queues bytes for a master and sends what the socket takes now, without waiting: a master
    // that does not read its answers holds up no other. One whose unsent answers grow beyond
    // kOutputLimit is disconnected. False when the master has gone or was disconnected.
    bool send(int client, std::span<const uint8_t> bytes);
    // Disconnects one master.
    void drop(int client);

    // Unsent bytes one master may have waiting before it is disconnected.
    static constexpr size_t kOutputLimit = 64 * 1024;

private:
    struct Client {
        int fd = -1;
        std::vector<uint8_t> unsent;  // answers the socket has not taken yet
    };
    Client* find(int client);
    // Sends what the socket takes of the client's unsent bytes; false when the client has gone.
    bool flush(Client& client);

    int listener_ = -1;
    std::string address_;
    std::vector<Client> clients_;
    size_t next_turn_ = 0;
};
