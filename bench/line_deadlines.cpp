// How long the link holds on against a bad line, with the tool's own waits (LinkTimeouts
// defaults) on a pseudo-terminal at 9600 baud 8N1:
//   - an EVRO DownLoad against a line that carries random bytes without a pause (target < 10 s);
//   - one read of 10 registers whose answer trickles in a byte every 450 ms, each just inside
//     the 500 ms time-out (25 bytes: 11 s without an overall deadline; target about 0.9 s).
//
//   build/bench_line_deadlines
#include "bench_support.h"

#include "link/modbus_connection.h"
#include "modbus/rtu_frame.h"
#include "params/transfers.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The far end of a pseudo-terminal: either noise (a random byte about every millisecond, requests
// ignored) or a slave 1 that answers each read a byte at a time, `gap` apart.
class BadLine {
public:
    BadLine(bool noise, std::chrono::milliseconds gap) : noise_(noise), gap_(gap)
    {
        char name[128] = {};
        int slave = -1;
        if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0)
            return;
        termios raw {};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        ::close(slave);
        path_ = name;
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        thread_ = std::thread([this] { noise_ ? make_noise() : trickle_answers(); });
    }
    ~BadLine()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (master_ >= 0)
            ::close(master_);
    }
    const std::string& path() const { return path_; }

private:
    bool line_open()
    {
        pollfd p {master_, POLLIN, 0};
        ::poll(&p, 1, 0);
        return !(p.revents & POLLHUP);
    }
    void make_noise()
    {
        std::minstd_rand random(7);
        while (!stop_) {
            if (!line_open()) {
                std::this_thread::sleep_for(5ms);
                continue;
            }
            uint8_t junk[256];
            while (::read(master_, junk, sizeof junk) > 0) {
            }
            const uint8_t byte = uint8_t(random());
            [[maybe_unused]] const ssize_t n = ::write(master_, &byte, 1);
            std::this_thread::sleep_for(1ms);
        }
    }
    void trickle_answers()
    {
        std::vector<uint8_t> heard;
        while (!stop_) {
            uint8_t chunk[256];
            const ssize_t n = line_open() ? ::read(master_, chunk, sizeof chunk) : 0;
            if (n <= 0) {
                std::this_thread::sleep_for(2ms);
                continue;
            }
            heard.insert(heard.end(), chunk, chunk + n);
            while (auto found = rtu::find_request(heard)) {
                const rtu::Request rq = rtu::decode(std::span(heard).subspan(found->offset, found->length));
                heard.erase(heard.begin(), heard.begin() + long(found->offset + found->length));
                if (rq.function != rtu::ReadHoldingRegisters)
                    continue;
                const std::vector<uint8_t> answer = rtu::read_answer(1, std::vector<uint16_t>(rq.value_or_quantity, 7));
                for (size_t k = 0; k < answer.size() && !stop_; ++k) {
                    if (k > 0)
                        std::this_thread::sleep_for(gap_);
                    [[maybe_unused]] const ssize_t w = ::write(master_, &answer[k], 1);
                }
            }
        }
    }

    const bool noise_;
    const std::chrono::milliseconds gap_;
    int master_ = -1;
    std::string path_;
    std::atomic<bool> stop_ {false};
    std::thread thread_;
};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

} // namespace

int main()
{
    if (!activate_evro_catalogue())
        return 1;
    {
        BadLine noise(true, 0ms);
        ModbusConnection link(Modbusinis {noise.path(), 9600, 8, "N", 1, 1});
        if (auto error = link.open()) {
            std::fprintf(stderr, "open: %s\n", error->text.c_str());
            return 1;
        }
        std::vector<ZOLT_code> rows;
        {
            std::lock_guard lock(shared_state_lock());
            rows.assign(ZOLT_data_main.ZOLT_code.begin(), ZOLT_data_main.ZOLT_code.end());
        }
        const auto start = Clock::now();
        const TransferSummary summary = download_parameters(rows, &link, 1);
        std::printf("DownLoad against continuous noise: gave up after %.2f s (target < 10 s), %zu reads tried, %zu answered; %s\n",
                    seconds_since(start), summary.requests, summary.succeeded(), summary.stop_reason.c_str());
    }
    {
        BadLine trickle(false, 450ms);
        ModbusConnection link(Modbusinis {trickle.path(), 9600, 8, "N", 1, 1});
        if (auto error = link.open()) {
            std::fprintf(stderr, "open: %s\n", error->text.c_str());
            return 1;
        }
        const auto start = Clock::now();
        const ReadResult read = link.read_registers(1, 0xF000, 10);
        std::printf("read of 10 registers trickled a byte every 450 ms: %s after %.2f s\n",
                    read.ok() ? "answered" : read.error->message().c_str(), seconds_since(start));
    }
    return 0;
}
