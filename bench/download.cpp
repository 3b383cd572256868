// DownLoad benchmark against the drive simulator on a pseudo-terminal:
//  1. EVRO DownLoad (626 reads) through the transfer code beside a bare libmodbus loop of the
//     same reads in the same order: both times and the ratio (target <= 1.10).
//  2. The same as whole processes: `zolt-cli download` beside this program run as a bare
//     libmodbus loop (--bare PATH), each less its own process start-up, on the bare
//     pseudo-terminal (target <= 1.10).
//     With line timing, the time both sides' exchanges take on the line back to back is printed
//     too: the transfer code's proof reads carry every value a second time, a floor under its
//     ratio that no software saving removes.
//  3. The longest gap between two ticks of a 5 ms timer on the window thread while the page's
//     DownLoad runs with the window open offscreen (target < 100 ms).
#include "bench_support.h"
#include "window_gap_watch.h"

#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "editor/gui_setValue.h"
#include "link/modbus.h"
#include "params/gui_list.h"
#include "params/transfers.h"
#include "sim/drive_simulator.h"
#include "sim/wire_timing.h"
#include "params/session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <modbus.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

Modbusinis line_to(const std::string& path, int baud)
{
    return Modbusinis {path, baud, 8, std::string("N"), 1, 1};
}

std::vector<uint16_t> parameter_addresses()
{
    std::vector<uint16_t> out;
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code)
        if (!row.FirstMenu)
            out.push_back(parameter_address(row));
    return out;
}

// One DownLoad through the tool's transfer code; returns seconds, or a negative value on failure.
// With settled, one read goes out before the clock starts: the connection's quiet-line wait after
// opening (once per connection) is then left out, and what is timed is the exchanges alone.
double transfer_download(const std::string& path, int baud, bool settled)
{
    ModbusConnection link(line_to(path, baud));
    if (auto error = link.open()) {
        std::fprintf(stderr, "open: %s\n", error->text.c_str());
        return -1;
    }
    if (settled && !link.read_registers(1, parameter_addresses().front(), 1).ok()) {
        std::fprintf(stderr, "transfer: the settling read failed\n");
        return -1;
    }
    const auto start = clock_type::now();
    const TransferSummary summary = download_parameters(ZOLT_data_main.ZOLT_code, &link, 1);
    const double t = seconds_since(start);
    link.close();
    if (summary.failed || summary.sent != summary.total) {
        std::fprintf(stderr, "transfer: %zu of %zu sent, %zu failed\n", summary.sent, summary.total, summary.failed);
        return -1;
    }
    return t;
}

// The same reads with libmodbus alone: same time-outs, one register per request, same order.
double bare_download(const std::string& path, int baud, const std::vector<uint16_t>& addresses, bool settled)
{
    modbus_t* ctx = modbus_new_rtu(path.c_str(), baud, 'N', 8, 1);
    if (!ctx || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
        std::fprintf(stderr, "bare libmodbus: cannot open %s\n", path.c_str());
        if (ctx)
            modbus_free(ctx);
        return -1;
    }
    modbus_set_response_timeout(ctx, 0, 500000);
    modbus_set_byte_timeout(ctx, 0, 500000);
    if (settled) {
        uint16_t value = 0;
        modbus_read_registers(ctx, addresses.front(), 1, &value);
    }
    const auto start = clock_type::now();
    size_t failed = 0;
    for (uint16_t address : addresses) {
        uint16_t value = 0;
        if (modbus_read_registers(ctx, address, 1, &value) != 1)
            ++failed;
    }
    const double t = seconds_since(start);
    modbus_close(ctx);
    modbus_free(ctx);
    if (failed) {
        std::fprintf(stderr, "bare libmodbus: %zu reads failed\n", failed);
        return -1;
    }
    return t;
}

// The time the simulator's logged exchanges take on a line at `baud` (8N1), back to back: the
// least any master needs for them.
double line_seconds(const std::vector<SimRequest>& log, int baud)
{
    std::chrono::microseconds total {0};
    for (const SimRequest& r : log) {
        const size_t answer = r.answer == "ok" ? 5 + 2 * size_t(r.value_or_quantity) : 5;  // words, or an exception
        total += wire::exchange_time(8, answer, baud, 10);
    }
    return std::chrono::duration<double>(total).count();
}

// Wall seconds that a child process took, or a negative value when it failed.
double child_seconds(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    const auto start = clock_type::now();
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return seconds_since(start);
}

// The whole-process comparison: each side's DownLoad time less its process start-up.
bool whole_process_ratio(const std::string& path)
{
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const QString bench = QString::fromStdString(self.string());
    const QString cli = QString::fromStdString((self.parent_path() / "zolt-cli").string());
    const QString out = QString::fromStdString((std::filesystem::temp_directory_path() / "bench_download.txt").string());
    const QString port = QString::fromStdString(path);
    std::vector<double> tool, bare, tool_start, bare_start;
    for (int round = 0; round < 7; ++round) {
        tool_start.push_back(child_seconds(cli, {"--version"}));
        bare_start.push_back(child_seconds(bench, {"--bare-start"}));
        bare.push_back(child_seconds(bench, {"--bare", port}));
        tool.push_back(child_seconds(cli, {"download", "--port", port, "--model", "EVRO", "-o", out}));
        for (double t : {tool_start.back(), bare_start.back(), bare.back(), tool.back()})
            if (t < 0) {
                std::fprintf(stderr, "a child process failed\n");
                return false;
            }
    }
    std::filesystem::remove(out.toStdString());
    const double t = median(tool) - median(tool_start), b = median(bare) - median(bare_start);
    std::printf("DownLoad EVRO as whole processes (pseudo-terminal, no line timing), median of 7 less start-up: "
                "zolt-cli %.3f s, bare libmodbus %.3f s, ratio %.3f (target <= 1.10) %s\n",
                t, b, t / b, t / b <= 1.10 ? "OK" : "MISSED");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The bare side of the whole-process comparison: only the libmodbus loop (or nothing).
    if (argc > 1 && std::string(argv[1]) == "--bare-start")
        return 0;
    if (argc > 2 && std::string(argv[1]) == "--bare") {
        std::lock_guard lock(shared_state_lock());
        if (!activate_model("EVRO"))
            return 1;
        return bare_download(argv[2], 9600, parameter_addresses(), false) < 0 ? 1 : 0;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (!activate_evro_catalogue())
        return 1;
    const std::vector<uint16_t> addresses = parameter_addresses();
    std::printf("EVRO: %zu parameter reads per DownLoad\n", addresses.size());

    // First: alternate the two loops so that machine load hits both alike; report medians.
    // Once on a bare pseudo-terminal (answers at once: the loops' own cost shows) and once with
    // the simulator answering at the pace of a real line at 115200 baud.
    struct Setting {
        const char* name;
        bool wire_timing;
        int baud;
        int rounds;
        double goal;
        bool settled;  // the connection's quiet wait after opening left out (the exchanges alone)
    };
    for (const Setting& setting :
         {Setting {"pseudo-terminal, no line timing, per exchange", false, 9600, 41, 1.10, true},
          Setting {"pseudo-terminal, no line timing, with the 30 ms quiet line after opening", false, 9600, 21, 0, false},
          Setting {"line timing at 115200 baud, whole DownLoad", true, 115200, 7, 1.02, false}}) {
        SimulatorOptions options;
        options.model = "EVRO";
        options.wire_timing = setting.wire_timing;
        options.baud = setting.baud;
        DriveSimulator sim(options);
        if (auto error = sim.start()) {
            std::fprintf(stderr, "simulator: %s\n", error->c_str());
            return 1;
        }
        std::vector<double> transfer_times, bare_times;
        // Requests per DownLoad on each side: the transfer code also sends its proof reads.
        uint64_t bare_reads = 0, transfer_reads = 0;
        double bare_line = 0, transfer_line = 0;  // their time on the line, for the last round
        for (int round = 0; round < setting.rounds; ++round) {
            const uint64_t before = sim.requests_received();
            sim.clear_request_log();
            const double bare = bare_download(sim.device_path(), setting.baud, addresses, setting.settled);
            bare_line = line_seconds(sim.request_log(), setting.baud);
            const uint64_t between = sim.requests_received();
            sim.clear_request_log();
            const double transfer = transfer_download(sim.device_path(), setting.baud, setting.settled);
            transfer_line = line_seconds(sim.request_log(), setting.baud);
            if (bare < 0 || transfer < 0)
                return 1;
            bare_reads = between - before;
            transfer_reads = sim.requests_received() - between;
            bare_times.push_back(bare);
            transfer_times.push_back(transfer);
        }
        const double t_transfer = median(transfer_times);
        const double t_bare = median(bare_times);
        const double ratio = t_transfer / t_bare;
        std::printf("DownLoad EVRO (%s), median of %d: transfer code %.3f s (%.3f ms/read, %llu requests), bare "
                    "libmodbus %.3f s (%.3f ms/read, %llu requests), ratio %.3f",
                    setting.name, setting.rounds, t_transfer, 1000 * t_transfer / double(addresses.size()),
                    static_cast<unsigned long long>(transfer_reads), t_bare, 1000 * t_bare / double(addresses.size()),
                    static_cast<unsigned long long>(bare_reads), ratio);
        if (setting.goal > 0)
            std::printf(" (target <= %.2f) %s", setting.goal, ratio <= setting.goal ? "OK" : "MISSED");
        std::printf("\n");
        // The proof reads carry every value a second time: on a timed line that is a floor no
        // software makes up for.
        if (setting.wire_timing)
            std::printf("  their exchanges back to back on the line: transfer code %.3f s, bare libmodbus %.3f s, "
                        "ratio %.3f; measured over line time: %.3f and %.3f\n",
                        transfer_line, bare_line, transfer_line / bare_line, t_transfer / transfer_line,
                        t_bare / bare_line);
        if (!setting.wire_timing && !setting.settled && !whole_process_ratio(sim.device_path()))
            return 1;
    }

    // Second: the page's DownLoad with the window open, the simulator answering at the pace of
    // a real line at 9600 baud; a 5 ms timer measures how long the window thread is ever away.
    SimulatorOptions options;
    options.model = "EVRO";
    options.wire_timing = true;
    DriveSimulator sim(options);
    if (auto error = sim.start()) {
        std::fprintf(stderr, "simulator: %s\n", error->c_str());
        return 1;
    }
    QWidget mainForm;
    mainForm.resize(1280, 760);
    auto* pnlList = new QWidget(&mainForm);
    pnlList->setGeometry(0, 60, 1280, 700);
    Gui_list(process_session(), &mainForm, pnlList);
    Gui_setValue();
    mainForm.show();
    auto link = std::make_shared<ModbusConnection>(line_to(sim.device_path(), 9600));
    if (auto error = link->open()) {
        std::fprintf(stderr, "open: %s\n", error->text.c_str());
        return 1;
    }
    {
        std::lock_guard lock(shared_state_lock());
        client = link;
        Modbusini = link->settings();
    }
    WindowGapWatch watch;
    const auto start = clock_type::now();
    Gui_list_download(process_session());
    const double t_page = seconds_since(start);
    watch.stop();
    const auto reads = sim.request_log().size();
    std::printf("Page DownLoad with the window open (line timing at 9600 baud): %.3f s, %zu reads, %d timer "
                "ticks, longest gap %lld ms (target < 100 ms) %s\n",
                t_page, static_cast<size_t>(reads), watch.ticks(), static_cast<long long>(watch.longest_gap_ms()),
                watch.longest_gap_ms() < 100 ? "OK" : "MISSED");
    {
        std::lock_guard lock(shared_state_lock());
        client.reset();
    }
    link->close();
    sim.stop();
    return 0;
}
