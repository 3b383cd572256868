// Live sampling against the line's own limit: how many samples a second `zolt-cli monitor` (six
// monitor items of EVRO, 0x1001 to 0x1006) and the window's poll cycle (run status, fault code,
// running frequency and six monitor slots) get from a simulated EVRO drive that answers at the
// pace of a real line, against the most the line allows for their read plans: every request
// and answer on the wire, each followed by its 3.5-character silence, back to back.
//
//   build/bench_live_sampling [SECONDS]     (per measurement, default 5)
//
// Goal: at least 0.9 of the wire limit at 9600 and at 115200 baud, for both.
#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "catalog/register_map.h"
#include "link/exchange_monitor.h"
#include "link/live_reads.h"
#include "link/modbus.h"
#include "link/poller.h"
#include "sim/drive_simulator.h"
#include "sim/wire_timing.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBits = 10;  // 8N1

// Answers as the window would with the control page shown and slots 1 to 6 on the monitor
// items 1 to 6 (0x1001 to 0x1006); counts the samples of full cycles.
class SampleCounter : public PollerDisplay {
public:
    std::atomic<uint64_t> samples {0};
    void set_lamp(Lamp, bool) override {}
    void set_frequency_hz(double) override {}
    void set_speed_raw(double) override {}
    void set_monitor_text(int, const std::string&) override {}
    bool control_page_visible() override { return true; }
    MonitorChoice monitor_choice(int slot) override { return {true, slot + 1}; }
    void add_sample(const PollSample&) override { ++samples; }
};

// The time the requests of one cycle take on the wire, back to back.
double wire_cycle_seconds(const LiveReads& reads, int baud)
{
    std::chrono::microseconds total {0};
    for (const LiveReads::Request& r : reads.requests())
        total += wire::exchange_time(8, 5 + 2 * size_t(r.quantity), baud, kBits);
    return std::chrono::duration<double>(total).count();
}

std::shared_ptr<ModbusConnection> connect_to(const DriveSimulator& sim, int baud)
{
    Modbusinis settings;
    settings.Address = sim.device_path();
    settings.BaudRate = baud;
    settings.DataBits = 8;
    settings.Parity = "N";
    settings.StopBits = 1;
    settings.InverterAddress = 1;
    auto link = std::make_shared<ModbusConnection>(settings);
    if (auto error = link->open()) {
        std::fprintf(stderr, "open %s: %s\n", settings.Address.c_str(), error->message().c_str());
        std::exit(2);
    }
    return link;
}

void report(const char* what, int baud, double rate, double limit, const LiveReads& reads)
{
    std::printf("%-12s %6d baud: %7.2f samples/s, wire limit %7.2f (%zu requests a cycle): %.2fx (goal >= 0.9)\n", what,
                baud, rate, limit, reads.requests().size(), rate / limit);
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 5.0;
    {
        std::lock_guard lock(shared_state_lock());
        activate_model("EVRO");
    }
    const ZOLT_data evro = ZOLT_data_EVRO();
    SampleCounter counter;
    set_poller_display(&counter);

    for (int baud : {9600, 115200}) {
        SimulatorOptions options;
        options.model = "EVRO";
        options.baud = baud;
        options.wire_timing = true;
        options.max_block = 125;
        DriveSimulator sim(options);
        if (auto error = sim.start()) {
            std::fprintf(stderr, "simulator: %s\n", error->c_str());
            return 2;
        }

        // monitor: the loop of `zolt-cli monitor --interval 0` over its six items.
        {
            auto link = connect_to(sim, baud);
            const std::vector<uint16_t> items {0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006};
            LiveReads reads(items, readable_live_registers(evro));
            reads.read(*link, 1);  // the first cycle proves by asking twice
            uint64_t cycles = 0;
            const auto t0 = Clock::now();
            while (std::chrono::duration<double>(Clock::now() - t0).count() < seconds) {
                reads.read(*link, 1);
                ++cycles;
            }
            const double rate = double(cycles) / std::chrono::duration<double>(Clock::now() - t0).count();
            report("monitor", baud, rate, 1.0 / wire_cycle_seconds(reads, baud), reads);
            std::printf("             mean exchange %.2f ms (request out to answer in)\n",
                        double(link->counters().counts().mean_answer_time.count()) / 1000.0);
        }

        // The window's poll cycle with the control page shown, as fast as it goes.
        {
            auto link = connect_to(sim, baud);
            {
                std::lock_guard lock(shared_state_lock());
                Modbusini = link->settings();
                client = link;
            }
            start_or_restart_poller();
            std::this_thread::sleep_for(std::chrono::seconds(1));  // start steps, first cycles
            const uint64_t before = counter.samples.load();
            const auto t0 = Clock::now();
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            const double rate = double(counter.samples.load() - before)
                / std::chrono::duration<double>(Clock::now() - t0).count();
            std::vector<uint16_t> wanted {reg::RunStatus, reg::FaultCode, evro.ZOLT_RUN_HZ};
            for (int slot = 0; slot < 6; ++slot)
                wanted.push_back(evro.ZOLT_display[size_t(slot + 1)].Addr);
            const LiveReads plan(wanted, readable_live_registers(evro));
            report("poll cycle", baud, rate, 1.0 / wire_cycle_seconds(plan, baud), plan);
            std::lock_guard lock(shared_state_lock());
            client.reset();
        }
        start_or_restart_poller();  // leaves the closed connection's cycle
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::fflush(stdout);
    // The poller thread never returns: leave without running static destructors under it.
    std::_Exit(0);
}
