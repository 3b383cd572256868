// A Modbus TCP peer for fault tests on 127.0.0.1 at a free port: it takes one connection at a
// time, cuts requests at their MBAP length and answers each with whatever the test's handler
// returns (nothing: no answer). It can also send bytes nobody asked for as soon as a master
// connects, as a gateway with an old answer in its buffer would.
#pragma once

#include "loopback.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>

class TcpFaultPeer {
public:
    using Bytes = std::vector<uint8_t>;
    // Request (MBAP header included) -> answer bytes (MBAP header included), or nothing.
    using Handler = std::function<Bytes(const Bytes& request)>;

    explicit TcpFaultPeer(Handler handler, Bytes on_connect = {})
        : handler_(std::move(handler)), on_connect_(std::move(on_connect))
    {
        ok_ = listener_.bind_free(4);
        if (ok_)
            thread_ = std::thread([this] { serve(); });
    }
    ~TcpFaultPeer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    bool ok() const { return ok_; }
    std::string port_name() const { return listener_.port_name(); }
    // From now on every answer goes out in pieces of `piece` bytes, `gap` apart, as a slow
    // gateway sends it.
    void trickle(size_t piece, std::chrono::milliseconds gap)
    {
        piece_ = piece;
        gap_ms_ = int(gap.count());
    }
    size_t requests() const { return requests_; }

    // The answer to a read of one register with this value, for the request's transaction.
    static Bytes read_answer(const Bytes& request, uint16_t value)
    {
        return {request[0], request[1], 0, 0, 0, 5, request[6], 3, 2, uint8_t(value >> 8), uint8_t(value)};
    }
    // A function-6 echo with the given address and value, for the request's transaction.
    static Bytes write_echo(const Bytes& request, uint16_t address, uint16_t value)
    {
        return {request[0], request[1], 0, 0, 0, 6, request[6], 6,
                uint8_t(address >> 8), uint8_t(address), uint8_t(value >> 8), uint8_t(value)};
    }
    // A function-16 echo with the given start address and quantity, for the request's transaction.
    static Bytes block_write_echo(const Bytes& request, uint16_t address, uint16_t quantity)
    {
        return {request[0], request[1], 0, 0, 0, 6, request[6], 16,
                uint8_t(address >> 8), uint8_t(address), uint8_t(quantity >> 8), uint8_t(quantity)};
    }
    static uint8_t function_of(const Bytes& request) { return request[7]; }
    static uint16_t address_of(const Bytes& request) { return uint16_t(request[8] << 8 | request[9]); }
    // The value of a single write, or the quantity of a read or a block write.
    static uint16_t value_of(const Bytes& request) { return uint16_t(request[10] << 8 | request[11]); }

private:
    void serve()
    {
        while (!stop_) {
            pollfd wait {listener_.fd(), POLLIN, 0};
            if (::poll(&wait, 1, 50) <= 0)
                continue;
            const int client = ::accept4(listener_.fd(), nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            if (!on_connect_.empty())
                ::send(client, on_connect_.data(), on_connect_.size(), MSG_NOSIGNAL);
            talk(client);
            ::close(client);
        }
    }
    void talk(int client)
    {
        Bytes buffer;
        while (!stop_) {
            pollfd wait {client, POLLIN, 0};
            if (::poll(&wait, 1, 50) <= 0)
                continue;
            uint8_t chunk[512];
            const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            buffer.insert(buffer.end(), chunk, chunk + n);
            while (buffer.size() >= 6 && buffer.size() >= 6u + (size_t(buffer[4]) << 8 | buffer[5])) {
                const size_t length = 6u + (size_t(buffer[4]) << 8 | buffer[5]);
                const Bytes request(buffer.begin(), buffer.begin() + long(length));
                buffer.erase(buffer.begin(), buffer.begin() + long(length));
                ++requests_;
                const Bytes answer = handler_(request);
                send_answer(client, answer);
            }
        }
    }

    void send_answer(int client, const Bytes& answer)
    {
        const size_t piece = gap_ms_ > 0 ? std::max<size_t>(piece_, 1) : answer.size();
        for (size_t done = 0; done < answer.size() && !stop_; done += piece) {
            if (done > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(gap_ms_));
            ::send(client, answer.data() + done, std::min(piece, answer.size() - done), MSG_NOSIGNAL);
        }
    }

    LoopbackSocket listener_;
    Handler handler_;
    Bytes on_connect_;
    bool ok_ = false;
    std::atomic<bool> stop_ {false};
    std::atomic<size_t> requests_ {0};
    std::atomic<size_t> piece_ {0};
    std::atomic<int> gap_ms_ {0};
    std::thread thread_;
};
