// Loopback peers for Modbus TCP tests, each on a port chosen free at run time:
// a port where nothing listens, a listener that takes connections and never answers, and a
// listener whose queue is full so that a connect is never accepted.
#pragma once

#include "link/serial_settings.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

class LoopbackSocket {
public:
    LoopbackSocket() = default;
    ~LoopbackSocket() { close(); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    // Binds 127.0.0.1 at a free port; listens with this backlog unless it is negative.
    bool bind_free(int backlog)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return false;
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        return backlog < 0 || ::listen(fd_, backlog) == 0;
    }
    void close()
    {
        for (int fd : extra_)
            ::close(fd);
        extra_.clear();
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    // Fills the listener's queue with connections nobody accepts; later connects get no answer.
    void fill_queue(int connections)
    {
        for (int i = 0; i < connections; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(port_));
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            extra_.push_back(fd);
        }
        ::usleep(100000);  // let the handshakes finish
    }
    int port() const { return port_; }
    int fd() const { return fd_; }
    std::string port_name() const { return "tcp://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> extra_;
};

// A port on 127.0.0.1 where nothing listens: bound to find a free one, then closed.
inline std::string refused_port_name(int& port)
{
    LoopbackSocket probe;
    probe.bind_free(-1);
    port = probe.port();
    return probe.port_name();
}

// Settings for a Modbus TCP port name ("tcp://127.0.0.1:PORT"); the serial line settings are
// nonsense on purpose, since TCP ignores them.
inline Modbusinis tcp_settings(const std::string& port_name, uint8_t slave = 1)
{
    Modbusinis s;
    s.Address = port_name;
    s.BaudRate = 0;
    s.DataBits = 0;
    s.Parity = "?";
    s.StopBits = 0;
    s.InverterAddress = slave;
    return s;
}
