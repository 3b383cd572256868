// The link over Modbus TCP against the same link over a pseudo-terminal, both to the drive
// simulator without line timing: single-register reads through ModbusConnection, and a full
// EVRO DownLoad (626 reads) as the parameter page runs it.
//
//   build/bench_tcp_link [N]   (default N = 2000 reads per transport)
#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "link/modbus_connection.h"
#include "params/transfers.h"
#include "sim/drive_simulator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double mean_us = 0, p50_us = 0, p99_us = 0;
    int failures = 0;
    double download_s = 0;
    size_t download_failed = 0;
};

Run measure(bool tcp, int reads)
{
    SimulatorOptions options;
    options.model = "EVRO";
    options.baud = 115200;  // the simulated drive hears only requests at its own rate
    if (tcp)
        options.tcp = SimTcpAddress {};
    DriveSimulator sim(options);
    if (auto error = sim.start()) {
        std::fprintf(stderr, "start: %s\n", error->c_str());
        std::exit(1);
    }
    Modbusinis settings;
    settings.Address = sim.device_path();
    settings.BaudRate = 115200;
    settings.DataBits = 8;
    settings.Parity = "N";
    settings.StopBits = 1;
    settings.InverterAddress = 1;
    ModbusConnection link(settings);
    if (auto error = link.open()) {
        std::fprintf(stderr, "open: %s\n", error->message().c_str());
        std::exit(1);
    }

    Run run;
    std::vector<double> us;
    for (int i = 0; i < reads; ++i) {
        const auto t0 = Clock::now();
        if (!link.read_registers(1, 0x3000, 1).ok())
            ++run.failures;
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    for (double u : us)
        run.mean_us += u / double(us.size());
    run.p50_us = us[us.size() / 2];
    run.p99_us = us[std::min(us.size() - 1, us.size() * 99 / 100)];

    std::span<ZOLT_code> rows;
    {
        std::lock_guard lock(shared_state_lock());
        activate_model("EVRO");
        rows = ZOLT_data_main.ZOLT_code;
    }
    const auto t0 = Clock::now();
    const TransferSummary summary = download_parameters(rows, &link, 1);
    run.download_s = std::chrono::duration<double>(Clock::now() - t0).count();
    run.download_failed = summary.failed;
    return run;
}

void report(const char* what, const Run& r)
{
    std::printf("%-16s read mean %7.1f us  p50 %7.1f us  p99 %7.1f us  failures %d   EVRO DownLoad %.3f s (%zu failed)\n",
                what, r.mean_us, r.p50_us, r.p99_us, r.failures, r.download_s, r.download_failed);
}

} // namespace

int main(int argc, char** argv)
{
    const int reads = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    report("pseudo-terminal", measure(false, reads));
    report("Modbus TCP", measure(true, reads));
    return 0;
}
