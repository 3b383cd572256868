// Cost of the connection's exchange hook: counting alone (the communication window closed)
// and counting plus a record for the traffic view (window open), per exchange, beside the
// time one read takes through the connection on a simulated drive at 115200 baud.
//
//   build/bench_exchange_hook [N]   (default N = 1000000 hook calls, 500 reads)
#include "diagnostics/traffic_log.h"
#include "link/exchange_monitor.h"
#include "link/modbus_connection.h"
#include "sim/drive_simulator.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using clock_type = std::chrono::steady_clock;

double hook_ns(int calls)
{
    ExchangeCounters counters;
    const uint16_t values[1] = {3};
    const uint8_t sent[] = {0x01, 0x03, 0x30, 0x00, 0x00, 0x01, 0x8B, 0x0A};
    const uint8_t received[] = {0x01, 0x03, 0x02, 0x00, 0x03, 0xF8, 0x45};
    const auto t0 = clock_type::now();
    for (int i = 0; i < calls; ++i)
        exchange_done(counters, {1, 3, 0x3000, 1}, 0, values, clock_type::now(), {sent, received, false});
    return std::chrono::duration<double, std::nano>(clock_type::now() - t0).count() / calls;
}

double read_us(int reads)
{
    SimulatorOptions options;
    options.baud = 115200;
    DriveSimulator sim(options);
    if (auto error = sim.start()) {
        std::fprintf(stderr, "simulator: %s\n", error->c_str());
        std::exit(1);
    }
    ModbusConnection link(Modbusinis {sim.device_path(), 115200, 8, "N", 1, 1});
    if (auto error = link.open()) {
        std::fprintf(stderr, "open: %s\n", error->message().c_str());
        std::exit(1);
    }
    const auto t0 = clock_type::now();
    for (int i = 0; i < reads; ++i)
        if (!link.read_registers(1, 0x3000, 1).ok())
            std::exit(1);
    return std::chrono::duration<double, std::micro>(clock_type::now() - t0).count() / reads;
}

} // namespace

int main(int argc, char** argv)
{
    const int calls = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const double closed = hook_ns(calls);
    TrafficLog log;
    set_exchange_listener(&log);
    const double open = hook_ns(calls);
    set_exchange_listener(nullptr);
    const double read = read_us(500);
    std::printf("exchange hook, window closed: %.0f ns per exchange\n", closed);
    std::printf("exchange hook, window open (record with frames): %.0f ns per exchange\n", open);
    std::printf("one read through the connection (simulator, 115200 baud): %.0f us\n", read);
    std::printf("hook share of a read, window closed: %.4f %%\n", closed / (read * 1000.0) * 100.0);
    return 0;
}
