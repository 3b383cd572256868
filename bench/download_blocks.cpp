// Block-read DownLoad benchmark: EVRO DownLoad through the transfer code against the drive
// simulator answering at the pace of a real 9600-baud line, quantity-1 reads beside 12-register
// block reads, alternated round by round so that machine load hits both alike. Prints both times
// and the ratio (target <= 0.25) and checks that the two saved files are byte-identical.
#include "bench_support.h"
#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "link/modbus_connection.h"
#include "params/param_file.h"
#include "params/transfer_plan.h"
#include "params/transfers.h"
#include "sim/drive_simulator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

struct Run {
    double seconds = -1;
    size_t requests = 0;
    std::string file;  // the text Save writes after this DownLoad
};

// One DownLoad into freshly cleared rows; the file text is what Save would write.
Run download(const std::string& path, int block)
{
    Run run;
    for (ZOLT_code& row : ZOLT_data_main.ZOLT_code) {
        row.CurrentValue = 0;
        row.CurrentValueValid = false;
    }
    ModbusConnection link(Modbusinis {path, 9600, 8, std::string("N"), 1, 1});
    if (auto error = link.open()) {
        std::fprintf(stderr, "open: %s\n", error->text.c_str());
        return run;
    }
    const auto start = clock_type::now();
    const TransferSummary summary = download_parameters(ZOLT_data_main.ZOLT_code, &link, 1, {}, block);
    const double t = std::chrono::duration<double>(clock_type::now() - start).count();
    link.close();
    if (summary.failed || summary.sent != summary.total || summary.blocks_refused) {
        std::fprintf(stderr, "block %d: %zu of %zu read, %zu failed, %zu blocks refused\n", block, summary.sent,
                     summary.total, summary.failed, summary.blocks_refused);
        return run;
    }
    run.seconds = t;
    run.requests = summary.requests;
    run.file = param_file_text(ZOLT_data_main.ZOLT_code, ZOLT_data_main.ZOLT_model_name);
    return run;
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
    // Every parameter a value of its own, so that a value landing in the wrong row changes the file.
    uint16_t next = 1;
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code)
        if (!row.FirstMenu)
            sim.set_reg(parameter_address(row), next++);

    constexpr int rounds = 3;
    std::vector<double> single_times, block_times;
    Run single, block;
    bool identical = true;
    for (int round = 0; round < rounds; ++round) {
        single = download(sim.device_path(), 1);
        block = download(sim.device_path(), kFastBlockSize);
        if (single.seconds < 0 || block.seconds < 0)
            return 1;
        identical = identical && single.file == block.file;
        single_times.push_back(single.seconds);
        block_times.push_back(block.seconds);
    }
    const double t_single = median(single_times);
    const double t_block = median(block_times);
    const double ratio = t_block / t_single;
    std::printf("DownLoad EVRO at 9600 baud line timing, median of %d: quantity-1 reads %.3f s (%zu requests), "
                "%d-register blocks %.3f s (%zu requests), ratio %.3f (target <= 0.25) %s\n",
                rounds, t_single, single.requests, kFastBlockSize, t_block, block.requests, ratio,
                ratio <= 0.25 ? "OK" : "MISSED");
    std::printf("Saved files byte-identical: %s (%zu bytes)\n", identical ? "yes" : "NO", single.file.size());
    sim.stop();
    return identical ? 0 : 1;
}
