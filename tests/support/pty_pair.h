// A pseudo-terminal pair for connection tests: the connection opens the slave end by its
// path, the test plays the far end of the line on the master descriptor.
#pragma once

#include "eventually.h"
#include "link/serial_settings.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

class PtyPair {
public:
    PtyPair()
    {
        char name[128] = {};
        int slave = -1;
        if (::openpty(&master_, &slave, name, nullptr, nullptr) == 0) {
            termios raw {};
            ::tcgetattr(slave, &raw);
            ::cfmakeraw(&raw);
            ::tcsetattr(slave, TCSANOW, &raw);
            ::close(slave);  // the connection opens its own descriptor by path
            path_ = name;
        }
    }
    ~PtyPair()
    {
        if (master_ >= 0)
            ::close(master_);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return master_ >= 0 && !path_.empty(); }
    const std::string& path() const { return path_; }
    int master() const { return master_; }

    // Everything the connection sent, waiting up to `wait` for the first byte.
    std::vector<uint8_t> received(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) const
    {
        std::vector<uint8_t> bytes;
        pollfd p{master_, POLLIN, 0};
        int timeout = static_cast<int>(wait.count());
        while (::poll(&p, 1, timeout) > 0 && (p.revents & POLLIN)) {
            uint8_t chunk[256];
            const ssize_t n = ::read(master_, chunk, sizeof chunk);
            if (n <= 0)
                break;
            bytes.insert(bytes.end(), chunk, chunk + n);
            timeout = 50;  // the rest of a frame follows closely
        }
        return bytes;
    }

private:
    int master_ = -1;
    std::string path_;
};

// Waits until bytes written at the far end of a pseudo-terminal can be read at its device end,
// which a connection holds open (the kernel hands written bytes over a little later). Opens a
// second descriptor only to look: the caller's connection must keep the device open, or closing
// this one would hang the line up and drop the bytes.
inline bool input_waiting(const std::string& device, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const int fd = ::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    pollfd p {fd, POLLIN, 0};
    const bool readable = ::poll(&p, 1, int(limit.count())) > 0 && (p.revents & POLLIN);
    ::close(fd);
    return readable;
}

inline Modbusinis line_settings_for(const std::string& path, int baud = 9600, int data_bits = 8,
                                    std::string parity = "N", int stop_bits = 1, uint8_t slave = 1)
{
    Modbusinis s;
    s.Address = path;
    s.BaudRate = baud;
    s.DataBits = data_bits;
    s.Parity = std::move(parity);
    s.StopBits = stop_bits;
    s.InverterAddress = slave;
    return s;
}
