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
    // Waits up to timeout, taking on masters that connect meanwhile; nothing on time-out.
    // Masters take turns, so one that sends without pause cannot starve the others.
    std::optional<Received> wait(std::chrono::milliseconds timeout);
    // Sends all bytes to a master; false when it has gone.
    bool send(int client, std::span<const uint8_t> bytes);
    // Disconnects one master.
    void drop(int client);

private:
    int listener_ = -1;
    std::string address_;
    std::vector<int> clients_;
    size_t next_turn_ = 0;
};
