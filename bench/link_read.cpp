// Cost of one single-register read through ModbusConnection compared with a bare libmodbus
// loop on the same line. Two peers: the drive simulator (what the tool meets in a demo), and
// a minimal responder that answers the moment a request is complete, so that the software
// path's own cost is not hidden behind the simulator's frame-end wait.
//
//   build/bench_link_read [N]   (default N = 2000 reads per path and peer)
#include "link/modbus_connection.h"
#include "sim/drive_simulator.h"

#include <modbus.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <ctime>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

using clock_type = std::chrono::steady_clock;
constexpr uint16_t kRegister = 0x3000;
constexpr int kBaud = 115200;

Modbusinis settings_for(const std::string& path)
{
    Modbusinis s;
    s.Address = path;
    s.BaudRate = kBaud;
    s.DataBits = 8;
    s.Parity = "N";
    s.StopBits = 1;
    s.InverterAddress = 1;
    return s;
}

// Wall-clock and this thread's CPU seconds of a run of reads; negative wall on a failed read.
struct Cost {
    double wall = -1;
    double cpu = 0;
};

double thread_cpu_seconds()
{
    timespec t {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class Stopwatch {
public:
    Cost stop() const
    {
        return {std::chrono::duration<double>(clock_type::now() - wall_).count(), thread_cpu_seconds() - cpu_};
    }

private:
    clock_type::time_point wall_ = clock_type::now();
    double cpu_ = thread_cpu_seconds();
};

// `count` reads through ModbusConnection.
Cost ours(const std::string& path, int count)
{
    ModbusConnection connection(settings_for(path));
    if (auto error = connection.open()) {
        std::fprintf(stderr, "open: %s\n", error->message().c_str());
        return {};
    }
    // The line's quiet wait after opening goes with the first request: it is once a connection,
    // not a cost of the exchange, so it stays out of the timing.
    if (!connection.read_registers(1, kRegister, 1).ok())
        return {};
    const Stopwatch watch;
    for (int i = 0; i < count; ++i) {
        if (!connection.read_registers(1, kRegister, 1).ok())
            return {};
    }
    return watch.stop();
}

// The same with libmodbus alone, configured as the connection configures it.
Cost bare(const std::string& path, int count)
{
    modbus_t* ctx = modbus_new_rtu(path.c_str(), kBaud, 'N', 8, 1);
    if (!ctx || modbus_connect(ctx) != 0) {
        std::fprintf(stderr, "bare open failed\n");
        return {};
    }
    modbus_set_error_recovery(ctx, MODBUS_ERROR_RECOVERY_NONE);
    modbus_set_response_timeout(ctx, 0, 500000);
    modbus_set_slave(ctx, 1);
    uint16_t value = 0;
    Cost cost;
    if (modbus_read_registers(ctx, kRegister, 1, &value) != 1)
        count = -1;  // a failed first read: no figure
    const Stopwatch watch;
    int i = 0;
    for (; i < count; ++i)
        if (modbus_read_registers(ctx, kRegister, 1, &value) != 1)
            break;
    if (count >= 0 && i == count)
        cost = watch.stop();
    modbus_close(ctx);
    modbus_free(ctx);
    return cost;
}

// Alternates short blocks of both paths, changing which goes first, so that changes in
// machine load hit both alike; reports the totals and the median of the blocks' ratios.
bool compare(const char* peer, const std::string& path, int count)
{
    constexpr int kRounds = 40;
    const int block = std::max(1, count / kRounds);
    Cost ours_total {0, 0}, bare_total {0, 0};
    Cost ours_best {1e9, 1e9}, bare_best {1e9, 1e9};  // the least disturbed block of each path
    std::vector<double> ratios;
    if (ours(path, 20).wall < 0 || bare(path, 20).wall < 0)  // warm-up
        return false;
    for (int round = 0; round < kRounds; ++round) {
        Cost a, b;
        if (round % 2 == 0) {
            a = ours(path, block);
            b = bare(path, block);
        } else {
            b = bare(path, block);
            a = ours(path, block);
        }
        if (a.wall < 0 || b.wall < 0)
            return false;
        ours_total.wall += a.wall;
        ours_total.cpu += a.cpu;
        bare_total.wall += b.wall;
        bare_total.cpu += b.cpu;
        ours_best = {std::min(ours_best.wall, a.wall), std::min(ours_best.cpu, a.cpu)};
        bare_best = {std::min(bare_best.wall, b.wall), std::min(bare_best.cpu, b.cpu)};
        ratios.push_back(a.wall / b.wall);
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = (ratios[kRounds / 2 - 1] + ratios[kRounds / 2]) / 2;
    const int done = block * kRounds;
    auto line = [done](const char* name, const Cost& c) {
        std::printf("  %-17s %8.1f reads/s  %8.1f us/read wall  %6.1f us/read CPU of the calling thread\n",
                    name, done / c.wall, 1e6 * c.wall / done, 1e6 * c.cpu / done);
    };
    std::printf("%s: %d reads per path\n", peer, done);
    line("ModbusConnection:", ours_total);
    line("bare libmodbus:", bare_total);
    std::printf("  ours / bare, wall: total %.4f (%+.2f%%), median of %d blocks %.4f (%+.2f%%)\n",
                ours_total.wall / bare_total.wall, 100.0 * (ours_total.wall / bare_total.wall - 1.0), kRounds,
                median, 100.0 * (median - 1.0));
    std::printf("  ours / bare, CPU:  total %.4f (%+.2f%%)\n", ours_total.cpu / bare_total.cpu,
                100.0 * (ours_total.cpu / bare_total.cpu - 1.0));
    std::printf("  ours / bare, best block: wall %.4f (%+.2f%%), CPU %.4f (%+.2f%%); target <= +5%% per exchange\n",
                ours_best.wall / bare_best.wall, 100.0 * (ours_best.wall / bare_best.wall - 1.0),
                ours_best.cpu / bare_best.cpu, 100.0 * (ours_best.cpu / bare_best.cpu - 1.0));
    std::fflush(stdout);
    return true;
}

uint16_t crc16(const uint8_t* bytes, size_t size)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// Answers every 8-byte read request on the pty master at once with the value 3.
class InstantResponder {
public:
    bool start()
    {
        char name[128] = {};
        int slave = -1;
        if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0)
            return false;
        termios raw {};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        ::close(slave);
        path_ = name;
        thread_ = std::thread([this] { serve(); });
        return true;
    }
    ~InstantResponder()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (master_ >= 0)
            ::close(master_);
    }
    const std::string& path() const { return path_; }

private:
    void serve()
    {
        std::vector<uint8_t> pending;
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0 || !(p.revents & POLLIN))
                continue;
            uint8_t chunk[64];
            const ssize_t n = ::read(master_, chunk, sizeof chunk);
            if (n <= 0)
                continue;
            pending.insert(pending.end(), chunk, chunk + n);
            while (pending.size() >= 8) {
                uint8_t answer[7] = {pending[0], 0x03, 0x02, 0x00, 0x03, 0, 0};
                const uint16_t crc = crc16(answer, 5);
                answer[5] = static_cast<uint8_t>(crc);
                answer[6] = static_cast<uint8_t>(crc >> 8);
                pending.erase(pending.begin(), pending.begin() + 8);
                if (::write(master_, answer, sizeof answer) != static_cast<ssize_t>(sizeof answer))
                    return;
            }
        }
    }

    int master_ = -1;
    std::string path_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(8, std::atoi(argv[1])) : 2000;

    SimulatorOptions options;
    options.model = "EVRO";
    options.baud = kBaud;
    DriveSimulator sim(options);
    if (auto error = sim.start()) {
        std::fprintf(stderr, "simulator: %s\n", error->c_str());
        return 1;
    }
    if (!compare("drive simulator", sim.device_path(), count))
        return 1;
    sim.stop();

    InstantResponder responder;
    if (!responder.start() || !compare("instant responder", responder.path(), count))
        return 1;
    return 0;
}
