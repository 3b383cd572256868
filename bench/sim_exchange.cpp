// Exchange times against the drive simulator with a libmodbus master: raw pseudo-terminal
// speed, line timing at two baud rates, and a full read of every EVRO parameter.
//
//   build/bench_sim_exchange [reads]
#include "catalog/model_registry.h"
#include "catalog/register_map.h"
#include "sim/drive_simulator.h"
#include "sim/wire_timing.h"

#include <modbus.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Times are in microseconds. A failed read is counted in failures, yet its duration stays in the
// sample, so one timeout can dominate max_us and pull up mean_us.
struct Stats {
    double mean_us = 0, p50_us = 0, p99_us = 0, max_us = 0;
    int failures = 0;
};

// Starts its own simulator for the run and ends the whole process if the simulator or the
// connection fails, so a returned Stats always comes from a full loop. reads must be at least 1,
// because the percentiles and the maximum index into the sorted samples.
Stats measure(SimulatorOptions options, int reads)
{
    DriveSimulator sim(options);
    if (auto err = sim.start()) {
        std::fprintf(stderr, "start: %s\n", err->c_str());
        std::exit(1);
    }
    modbus_t* ctx = modbus_new_rtu(sim.device_path().c_str(), options.baud, 'N', 8, 1);
    modbus_set_slave(ctx, options.slave);
    // Seconds and microseconds are separate arguments: this waits up to half a second for an
    // answer.
    modbus_set_response_timeout(ctx, 0, 500000);
    if (modbus_connect(ctx) != 0) {
        std::fprintf(stderr, "connect failed\n");
        std::exit(1);
    }
    std::vector<double> us;
    Stats s;
    for (int i = 0; i < reads; ++i) {
        uint16_t v = 0;
        const auto t0 = Clock::now();
        if (modbus_read_registers(ctx, reg::RunStatus, 1, &v) != 1)
            ++s.failures;
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    modbus_close(ctx);
    modbus_free(ctx);
    std::sort(us.begin(), us.end());
    for (double u : us)
        s.mean_us += u / double(us.size());
    s.p50_us = us[us.size() / 2];
    // With 2000 reads this takes index 1980. With 10 it takes index 9, the slowest read, so p99
    // then equals the maximum.
    s.p99_us = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    s.max_us = us.back();
    return s;
}

void report(const char* what, const Stats& s, double line_us = 0)
{
    std::printf("%-28s mean %8.1f us  p50 %8.1f us  p99 %8.1f us  max %8.1f us  failures %d", what, s.mean_us,
                s.p50_us, s.p99_us, s.max_us, s.failures);
    // The default of 0 means that there is no line time to compare with.
    if (line_us > 0)
        std::printf("  (line time %.1f us)", line_us);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number becomes 0 in atoi and is then raised to 10, which keeps the sample
    // non-empty.
    const int reads = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    report("pty, no line timing", measure({.model = "EVRO"}, reads));
    for (int baud : {9600, 115200}) {
        SimulatorOptions o {.model = "EVRO"};
        o.baud = baud;
        o.wire_timing = true;
        // A one-register RTU read sends 8 bytes and gets 7 back; 8N1 puts 10 bits on the line per
        // byte.
        const double line = double(wire::exchange_time(8, 7, baud, 10).count());
        char label[64];
        std::snprintf(label, sizeof label, "line timing %d 8N1", baud);
        // Paced exchanges are slower, so a tenth of the reads is made: 200 for the default 2000.
        report(label, measure(o, std::max(10, reads / 10)), line);
    }

    // Every EVRO parameter once, as a DownLoad does.
    DriveSimulator sim({.model = "EVRO"});
    // start() yields a value only on failure, so true here means an error.
    if (sim.start())
        return 1;
    modbus_t* ctx = modbus_new_rtu(sim.device_path().c_str(), 9600, 'N', 8, 1);
    modbus_set_slave(ctx, 1);
    modbus_connect(ctx);
    int rows = 0, failures = 0;
    const auto t0 = Clock::now();
    for (const ZOLT_code& row : ZOLT_data_EVRO().ZOLT_code) {
        // Rows with FirstMenu set are neither read nor counted in rows.
        if (row.FirstMenu)
            continue;
        uint16_t v = 0;
        ++rows;
        // A failed read does not stop the loop, and its waiting time is part of the total.
        if (modbus_read_registers(ctx, parameter_address(row.GroupAddr, row.SerialAddr), 1, &v) != 1)
            ++failures;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::printf("EVRO full parameter read     %d reads in %.1f ms, failures %d\n", rows, ms, failures);
    modbus_close(ctx);
    modbus_free(ctx);
    return 0;
}
