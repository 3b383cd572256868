/*
 * Builds a monitor list from a fixed table of standard entries and the caller's own u_items. The
 * table does not store register addresses: each one follows from the entry's position, so the
 * filter loop has to compare addresses while it still walks the full table. The entries that
 * remain, the excluded addresses and u_items then go to build_monitors together.
 */
#include "catalog/family_A.h"

#include <algorithm>

namespace {

// Communication block, one register per item from 0x1000.
const std::vector<MonitorDef>& communication_block()
{
    // Position is the address: entry 0 is 0x1000 and the last one, entry 32, is 0x1020. Inserting
    // or deleting a row in the middle would shift every later entry to another register.
    static const std::vector<MonitorDef> block = {
        {"Communication set value"},
        {"Runing frequency", "0.01", "Hz"},
        {"Bus voltage", "0.1", "V"},
        {"output voltage", "", "V"},
        {"Output current", "0.01", "A"},
        {"output power"},
        {"Output torque", "", "%", kNegativeValues},
        {"Running speed", "", "rpm"},
        {"DI input symbol"},
        {"DO output symbol"},
        {"AI1 input"},
        {"AI2 input"},
        {"AI3 input", "", "", kNegativeValues},
        {"Calculation value input"},
        {"Length value input"},
        {"Load speed"},
        {"PID set"},
        {"PID feedback"},
        {"PLC step"},
        {"PULSE Input pulse frequency，", "0.01", "kHz"},
        {"Feedback speed", "0.1", "Hz"},
        {"Remaining running time", "", "min"},
        {"AI1 Pre-calibration voltage", "", "V"},
        {"AI2 Pre-calibration voltage", "", "V"},
        {"AI3 Pre-calibration voltage", "", "V", kNegativeValues},
        {"Linear velocity", "", "m/min"},
        {"Current power-on time", "", "min"},
        {"Current running time", "", "min"},
        {"PULSE input pulse frequency", "", "Hz"},
        {"Communication setting value"},
        {"Actual feedback speed"},
        {"Main frequency X display", "", "Hz"},
        {"Auxiliary frequency Y display", "", "Hz"},
    };
    return block;
}

} // namespace

std::vector<ZOLT_display> a_monitor_list(std::initializer_list<uint16_t> missing_registers,
                                         const std::vector<MonitorDef>& u_items)
{
    std::vector<MonitorDef> present;
    const std::vector<MonitorDef>& block = communication_block();
    for (size_t i = 0; i < block.size(); ++i) {
        const auto reg = uint16_t(0x1000 + i);
        if (std::find(missing_registers.begin(), missing_registers.end(), reg) == missing_registers.end())
            present.push_back(block[i]);
    }
    // With 0x1002 excluded, "output voltage" sits at index 2 of present although its register is
    // still 0x1003, so the excluded addresses have to travel along with the shortened list.
    return build_monitors(present, missing_registers, u_items);
}
