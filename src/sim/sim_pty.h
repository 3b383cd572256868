// The simulator's end of a pseudo-terminal: the master side, whose slave device a Modbus
// master opens like a serial port. All platform-specific terminal code lives here.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class SimPty {
public:
    SimPty() = default;
    ~SimPty();
    SimPty(const SimPty&) = delete;
    SimPty& operator=(const SimPty&) = delete;

    // Creates the pseudo-terminal in raw mode. Returns an error text, or nothing.
    std::optional<std::string> open();
    void close();
    bool is_open() const { return fd_ >= 0; }
    // Path of the slave device that a master opens, e.g. /dev/pts/5.
    const std::string& device_path() const { return path_; }

    enum class Wait { Readable, Timeout, NoPeer, Error };
    // Waits up to timeout for bytes. NoPeer: nobody has the device open (or the peer just
    // closed it); the caller should pause and ask again rather than spin.
    Wait wait_readable(std::chrono::milliseconds timeout);
    // Appends what can be read now to out; false when the peer is gone or on error.
    bool read_available(std::vector<uint8_t>& out);
    // Someone has the device open. Bytes written while nobody does would wait in the
    // device for the next opener, where a real line would have lost them.
    bool peer_present() const;
    // The line speed the peer set on the device, as the kernel keeps it; none when unknown.
    std::optional<int> line_speed() const;
    // Writes all bytes; false when they could not all be written.
    bool write_all(std::span<const uint8_t> bytes);

private:
    int fd_ = -1;
    std::string path_;
};

// The calling thread's timed waits end when due instead of up to the system's timer slack later
// (50 us by default on Linux), so that a simulated line keeps its own pace.
void sleep_precisely();
