// Small pieces the benchmarks share: the median of repeated timings, the EVRO catalogue made
// the active model for benches that transfer a full parameter set, and the simulated EVRO drive
// of the block-transfer benches.
#pragma once

#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "params/transfer_plan.h"
#include "sim/drive_simulator.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Makes EVRO the active model; says why not on stderr.
inline bool activate_evro_catalogue()
{
    std::lock_guard lock(shared_state_lock());
    if (!activate_model("EVRO") || ZOLT_data_main.ZOLT_code.empty()) {
        std::fprintf(stderr, "EVRO catalogue has no rows in this build\n");
        return false;
    }
    return true;
}

// An EVRO drive answering at the pace of a 9600-baud line, taking blocks as large as "Fast" sends.
inline SimulatorOptions evro_9600_line_timing()
{
    SimulatorOptions options;
    options.model = "EVRO";
    options.wire_timing = true;
    options.baud = 9600;
    options.max_block = kFastBlockSize;
    return options;
}
