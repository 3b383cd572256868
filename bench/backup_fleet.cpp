// Fleet backup benchmark: `zolt-cli backup` run as a process, as a technician runs it, against
// plants simulated on this machine. Prints each ratio beside its goal.
//
//  1. 32 Modbus TCP lines on loopback, a simulator each serving 4 EVRO drives (128 drives), backed
//     up with --jobs 32, against the slowest of the 32 lines backed up alone. Goal: <= 1.5.
//     Measured twice: with the simulators answering at the pace of a gateway's 115200-baud serial
//     line (line timing), and as fast as this machine goes (no line timing), where the work of
//     128 drives and 32 simulators meets the machine's cores.
//  2. RTU: 4 EVRO drives on one simulated 9600-baud line (line timing) against 1 drive on it.
//     Goal: 4 (one line is serial: nothing gained, nothing lost).
//
// Every run reads in 12-register blocks (--block 12), so that the 9600-baud case takes seconds
// rather than minutes; both sides of each ratio read alike.
#include "bench_support.h"
#include "catalog/model_registry.h"
#include "sim/drive_simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int kTcpLines = 32;
constexpr int kDrivesPerLine = 4;
constexpr int kTcpBaud = 115200;
constexpr int kRtuBaud = 9600;
constexpr int kRounds = 3;

double cpu_seconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

std::unique_ptr<DriveSimulator> start_line(bool tcp, bool line_timing, int baud)
{
    SimulatorOptions options;
    options.model = "EVRO";
    options.slaves = {1, 2, 3, 4};
    options.wire_timing = line_timing;
    options.baud = baud;
    options.max_block = 12;
    options.request_log_limit = 0;
    if (tcp)
        options.tcp = SimTcpAddress {};
    auto sim = std::make_unique<DriveSimulator>(options);
    if (auto error = sim->start()) {
        std::fprintf(stderr, "simulator: %s\n", error->c_str());
        return nullptr;
    }
    return sim;
}

class FleetBench {
public:
    explicit FleetBench(QString cli) : cli_(std::move(cli)) {}
    bool ready() const { return root_.isValid(); }

    // An inventory of the first `drives` slaves of each line, with these line settings.
    QString inventory(const std::vector<DriveSimulator*>& lines, int drives, int baud)
    {
        std::string text = "name,port,slave,model,baud\n";
        for (size_t l = 0; l < lines.size(); ++l)
            for (int slave = 1; slave <= drives; ++slave)
                text += "line" + std::to_string(l) + "-drive" + std::to_string(slave) + "," + lines[l]->device_path()
                      + "," + std::to_string(slave) + ",EVRO," + std::to_string(baud) + "\n";
        const QString path = root_.filePath(QStringLiteral("inventory-%1.csv").arg(files_++));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text.data(), qint64(text.size())) != qint64(text.size()))
            return {};
        return path;
    }

    // Wall seconds of one backup of the inventory into a fresh folder (removed afterwards);
    // negative when not every drive was backed up. Adds the child's CPU seconds to *cpu.
    double backup(const QString& inventory, int jobs, double* cpu = nullptr)
    {
        const QString out = root_.filePath(QStringLiteral("out-%1").arg(files_++));
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        const double cpu_before = cpu_seconds(RUSAGE_CHILDREN);
        const auto start = clock_type::now();
        p.start(cli_, {"backup", "--inventory", inventory, "--out", out, "--block", "12", "--jobs",
                       QString::number(jobs)});
        const bool finished = p.waitForFinished(900000);
        const double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
        if (cpu)
            *cpu += cpu_seconds(RUSAGE_CHILDREN) - cpu_before;
        QDir(out).removeRecursively();
        if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            std::fprintf(stderr, "zolt-cli backup of %s failed (status %d)\n", qPrintable(inventory), p.exitCode());
            return -1;
        }
        return seconds;
    }

private:
    QString cli_;
    QTemporaryDir root_;
    int files_ = 0;
};

// Case 1: the whole plant with --jobs 32 against each line alone.
bool tcp_case(FleetBench& bench, bool line_timing)
{
    std::vector<std::unique_ptr<DriveSimulator>> sims;
    std::vector<DriveSimulator*> lines;
    for (int l = 0; l < kTcpLines; ++l) {
        sims.push_back(start_line(true, line_timing, kTcpBaud));
        if (!sims.back())
            return false;
        lines.push_back(sims.back().get());
    }
    double slowest = 0, fastest = 1e9;
    for (DriveSimulator* line : lines) {
        const double t = bench.backup(bench.inventory({line}, kDrivesPerLine, kTcpBaud), 1);
        if (t < 0)
            return false;
        slowest = std::max(slowest, t);
        fastest = std::min(fastest, t);
    }
    const QString plant = bench.inventory(lines, kDrivesPerLine, kTcpBaud);
    std::vector<double> together;
    double child_cpu = 0;
    const double sim_cpu_before = cpu_seconds(RUSAGE_SELF);
    for (int round = 0; round < kRounds; ++round) {
        together.push_back(bench.backup(plant, kTcpLines, &child_cpu));
        if (together.back() < 0)
            return false;
    }
    const double sim_cpu = (cpu_seconds(RUSAGE_SELF) - sim_cpu_before) / kRounds;
    const double t = median(together);
    const double ratio = t / slowest;
    std::printf("%d Modbus TCP lines x %d EVRO drives (%d), %s, --block 12:\n"
                "  each line alone: slowest %.3f s, fastest %.3f s; all lines with --jobs %d: %.3f s (median of %d; "
                "per run zolt-cli used %.2f s CPU, the simulators %.2f s, on %u cores)\n"
                "  ratio %.2f (goal <= 1.5) %s\n",
                kTcpLines, kDrivesPerLine, kTcpLines * kDrivesPerLine,
                line_timing ? "simulators answering at 115200-baud gateway line timing"
                            : "no line timing (as fast as this machine goes)",
                slowest, fastest, kTcpLines, t, kRounds, child_cpu / kRounds, sim_cpu,
                std::max(1u, std::thread::hardware_concurrency()), ratio, ratio <= 1.5 ? "OK" : "MISSED");
    return true;
}

// Case 2: four drives on one 9600-baud line against one drive on it, alternated round by round.
bool rtu_case(FleetBench& bench)
{
    const auto sim = start_line(false, true, kRtuBaud);
    if (!sim)
        return false;
    const QString one = bench.inventory({sim.get()}, 1, kRtuBaud);
    const QString four = bench.inventory({sim.get()}, kDrivesPerLine, kRtuBaud);
    std::vector<double> one_times, four_times;
    for (int round = 0; round < kRounds; ++round) {
        one_times.push_back(bench.backup(one, 1));
        four_times.push_back(bench.backup(four, 1));
        if (one_times.back() < 0 || four_times.back() < 0)
            return false;
    }
    const double t1 = median(one_times), t4 = median(four_times);
    const double ratio = t4 / t1;
    std::printf("RTU: EVRO drives on one simulated %d-baud line (line timing), --block 12, medians of %d:\n"
                "  one drive %.3f s, four drives %.3f s; ratio %.2f (goal 4: one line is serial) %s\n",
                kRtuBaud, kRounds, t1, t4, ratio, ratio >= 3.8 && ratio <= 4.2 ? "OK" : "MISSED");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!find_model("EVRO") || find_model("EVRO")->ZOLT_code.empty()) {
        std::fprintf(stderr, "EVRO catalogue has no rows in this build\n");
        return 1;
    }
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    FleetBench bench(QString::fromStdString((self.parent_path() / "zolt-cli").string()));
    if (!bench.ready())
        return 1;
    const bool ok = tcp_case(bench, true) && tcp_case(bench, false) && rtu_case(bench);
    return ok ? 0 : 1;
}
