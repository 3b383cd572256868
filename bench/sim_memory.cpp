// Memory of the drive simulator while it serves: heap in use and resident size after 1,000
// requests and after 100,000, with a libmodbus master over the pseudo-terminal. A simulator
// that keeps a record of every request grows without end; the goal is a growth within 1 MB.
//
//   build/bench_sim_memory [requests]     (default 100000)
#include "catalog/register_map.h"
#include "sim/drive_simulator.h"

#include <modbus.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

struct Memory {
    double heap_kb = 0;  // bytes handed out by malloc and not yet freed
    double rss_kb = 0;   // resident set size
};

Memory memory_now()
{
    malloc_trim(0);
    Memory m;
    m.heap_kb = double(mallinfo2().uordblks) / 1024.0;
    std::ifstream statm("/proc/self/statm");
    long pages_total = 0, pages_resident = 0;
    statm >> pages_total >> pages_resident;
    m.rss_kb = double(pages_resident) * double(sysconf(_SC_PAGESIZE)) / 1024.0;
    return m;
}

// One exchange of a mix a service session sends: status reads, a parameter read, a set-point write.
int read_or_write_once(modbus_t* ctx, long i)
{
    uint16_t v[4] = {};
    switch (i % 4) {
    case 0: return modbus_read_registers(ctx, reg::RunStatus, 1, v) == 1 ? 0 : 1;
    case 1: return modbus_read_registers(ctx, 0xF00A, 1, v) == 1 ? 0 : 1;
    case 2: return modbus_write_register(ctx, reg::SpeedSetpoint, int(i % 10000)) == 1 ? 0 : 1;
    default: return modbus_read_registers(ctx, 0x8000, 1, v) == 1 ? 0 : 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const long total = argc > 1 ? std::max(2000L, std::atol(argv[1])) : 100000L;
    const long first = 1000;
    DriveSimulator sim({.model = "EVRO"});
    if (auto err = sim.start()) {
        std::fprintf(stderr, "start: %s\n", err->c_str());
        return 1;
    }
    modbus_t* ctx = modbus_new_rtu(sim.device_path().c_str(), 9600, 'N', 8, 1);
    modbus_set_slave(ctx, 1);
    modbus_set_response_timeout(ctx, 0, 500000);
    if (modbus_connect(ctx) != 0) {
        std::fprintf(stderr, "connect failed\n");
        return 1;
    }
    long failures = 0;
    long i = 0;
    for (; i < first; ++i)
        failures += read_or_write_once(ctx, i);
    const Memory early = memory_now();
    for (; i < total; ++i)
        failures += read_or_write_once(ctx, i);
    const Memory late = memory_now();
    modbus_close(ctx);
    modbus_free(ctx);

    const double heap_growth = late.heap_kb - early.heap_kb;
    const double rss_growth = late.rss_kb - early.rss_kb;
    std::printf("simulator requests seen %llu, failures %ld\n", (unsigned long long)sim.requests_received(), failures);
    std::printf("after %6ld requests: heap %9.1f KB  resident %9.1f KB\n", first, early.heap_kb, early.rss_kb);
    std::printf("after %6ld requests: heap %9.1f KB  resident %9.1f KB\n", total, late.heap_kb, late.rss_kb);
    std::printf("growth: heap %+.1f KB, resident %+.1f KB (goal: within 1024 KB)\n", heap_growth, rss_growth);
    std::printf("ratio %ld/%ld requests: heap %.3f, resident %.3f\n", total, first, late.heap_kb / early.heap_kb,
                late.rss_kb / early.rss_kb);
    const bool met = heap_growth <= 1024 && rss_growth <= 1024;
    std::printf("goal %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
