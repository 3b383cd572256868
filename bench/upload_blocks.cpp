// Block-write UpLoad benchmark: a full EVRO UpLoad (RAM addresses) through the transfer code
// against the drive simulator answering at the pace of a real 9600-baud line, single writes
// beside runs of up to 12 registers written with one request each and read back, alternated
// round by round so that machine load hits both alike. Before each UpLoad the drive is set to
// other values; after it the drive must hold every value of the file. Prints both times and
// the ratio beside its goal (<= 0.35), and the ratio that the bytes on the line alone allow
// for EVRO's runs of consecutive parameters.
#include "bench_support.h"
#include "base/shared_state.h"
#include "catalog/limits.h"
#include "catalog/model_registry.h"
#include "link/modbus_connection.h"
#include "params/param_file.h"
#include "params/transfer_plan.h"
#include "params/transfers.h"
#include "sim/drive_simulator.h"
#include "sim/wire_timing.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

constexpr double kGoal = 0.35;

struct Run {
    double seconds = -1;
    size_t requests = 0;
    bool drive_equals_file = false;
};

std::span<ZOLT_code> rows() { return ZOLT_data_main.ZOLT_code; }

// Sets every plain number whose limits are fixed and that no limit refers to to another value
// within its limits, so that the UpLoad has something to change and the file's values are
// accepted in any order.
size_t change_the_drive(DriveSimulator& sim)
{
    std::set<uint16_t> referenced;
    for (const ZOLT_code& row : rows()) {
        if (const auto ref = min_reference(row.MinValue))
            referenced.insert(ref->address);
        if (const auto ref = max_reference(row.MaxValue))
            referenced.insert(ref->address);
    }
    size_t changed = 0;
    for (const ZOLT_code& row : rows()) {
        const uint16_t address = parameter_address(row);
        if (row.FirstMenu || !row.Opt.empty() || row.Signed || referenced.count(address) || min_reference(row.MinValue)
            || max_reference(row.MaxValue) || row.MinValue >= row.MaxValue || row.MinValue < 0 || row.MaxValue > 65535)
            continue;
        const uint16_t now = sim.reg(address).value_or(0);
        sim.set_reg(address, uint16_t(now == row.MinValue ? row.MaxValue : row.MinValue));
        ++changed;
    }
    return changed;
}

// Loads the file into the rows, changes the drive, uploads and checks the drive against the file.
Run upload(DriveSimulator& sim, const QString& file, int block)
{
    Run run;
    ParamFileLoad load;
    if (!load_param_file(file, rows(), &load) || load.not_loaded > 0) {
        std::fprintf(stderr, "could not load %s\n", qPrintable(file));
        return run;
    }
    change_the_drive(sim);
    ModbusConnection link(Modbusinis {sim.device_path(), 9600, 8, std::string("N"), 1, 1});
    if (auto error = link.open()) {
        std::fprintf(stderr, "open: %s\n", error->text.c_str());
        return run;
    }
    UploadOptions options;
    options.block_size = block;
    const auto start = clock_type::now();
    const TransferSummary summary = upload_parameters(rows(), &link, 1, options);
    const double t = std::chrono::duration<double>(clock_type::now() - start).count();
    link.close();
    if (!summary.complete() || summary.blocks_refused) {
        std::fprintf(stderr, "block %d: %zu of %zu written, %zu failed, %zu blocks refused\n", block, summary.sent,
                     summary.total, summary.failed, summary.blocks_refused);
        return run;
    }
    run.seconds = t;
    run.requests = summary.requests;
    run.drive_equals_file = true;
    for (const ZOLT_code& row : rows())
        if (!row.FirstMenu && sim.reg(parameter_address(row)) != row.CurrentValue)
            run.drive_equals_file = false;
    return run;
}

// The time the requests and answers of a full UpLoad take on the line alone, at 9600 baud 8N1:
// single writes, or the planned runs (a block write and its read-back each, a single write for a
// run of one row).
struct LineTimes {
    double single = 0, blocks = 0;
};

LineTimes line_times(int block)
{
    constexpr int bits = wire::bits_per_char(8, 'N', 1);
    auto seconds = [](std::chrono::microseconds t) { return std::chrono::duration<double>(t).count(); };
    const double single_write = seconds(wire::exchange_time(8, 8, 9600, bits));
    std::vector<size_t> all;
    for (size_t i = 0; i < rows().size(); ++i)
        if (!rows()[i].FirstMenu)
            all.push_back(i);
    LineTimes times;
    for (const WriteRun& run : plan_writes(rows(), all, false, block)) {
        const size_t q = run.quantity();
        times.single += double(q) * single_write;
        times.blocks += q == 1 ? single_write
                               : seconds(wire::exchange_time(9 + 2 * q, 8, 9600, bits)) +
                                     seconds(wire::exchange_time(8, 5 + 2 * q, 9600, bits));
    }
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!activate_evro_catalogue())
        return 1;
    DriveSimulator sim(evro_9600_line_timing());
    if (auto error = sim.start()) {
        std::fprintf(stderr, "simulator: %s\n", error->c_str());
        return 1;
    }
    // The file: the drive's own values as it starts, which its limits accept.
    for (ZOLT_code& row : rows()) {
        row.CurrentValue = row.FirstMenu ? 0 : sim.reg(parameter_address(row)).value_or(0);
        row.CurrentValueValid = !row.FirstMenu;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("evro.txt");
    if (!save_param_file(file, rows(), ZOLT_data_main.ZOLT_model_name)) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(file));
        return 1;
    }
    const size_t changed = change_the_drive(sim);

    constexpr int rounds = 3;
    std::vector<double> single_times, block_times;
    Run single, block;
    bool equal = true;
    for (int round = 0; round < rounds; ++round) {
        single = upload(sim, file, 1);
        block = upload(sim, file, kFastBlockSize);
        if (single.seconds < 0 || block.seconds < 0)
            return 1;
        equal = equal && single.drive_equals_file && block.drive_equals_file;
        single_times.push_back(single.seconds);
        block_times.push_back(block.seconds);
    }
    const double t_single = median(single_times);
    const double t_block = median(block_times);
    const double ratio = t_block / t_single;
    std::printf("UpLoad EVRO (RAM) at 9600 baud line timing, median of %d: single writes %.3f s (%zu requests), "
                "%d-register runs written and read back %.3f s (%zu requests), ratio %.3f (goal <= %.2f) %s\n",
                rounds, t_single, single.requests, kFastBlockSize, t_block, block.requests, ratio, kGoal,
                ratio <= kGoal ? "OK" : "MISSED");
    const LineTimes line = line_times(kFastBlockSize);
    std::printf("Line time alone (requests and answers of the plan, no processing): single writes %.3f s, runs "
                "%.3f s, ratio %.3f\n",
                line.single, line.blocks, line.blocks / line.single);
    std::printf("Drive equal to the file after every UpLoad (%zu values changed before each): %s\n", changed,
                equal ? "yes" : "NO");
    sim.stop();
    return equal ? 0 : 1;
}
