// The register set of the simulated drive: parameters, the fixed command, set-point, status
// and fault registers, and the model's monitor registers, with the drive's behaviour
// behind them. Not thread-safe: the simulator serialises access.
#pragma once

#include "catalog/ZOLT_data.h"
#include "sim/drive_motion.h"
#include "sim/monitor_values.h"
#include "sim/param_table.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class DriveRegisters {
public:
    using Clock = DriveMotion::Clock;

    DriveRegisters(const ZOLT_data& model, Clock::time_point now, uint16_t max_block = 125);

    // Read of quantity registers from address: the values, or the exception code (3 for a
    // quantity above the most one read may ask for, 2 when an address in the range does not exist).
    std::variant<std::vector<uint16_t>, uint8_t> read(uint16_t address, uint16_t quantity, Clock::time_point now);
    // Write of one register: nothing (ok) or the exception code.
    std::optional<uint8_t> write(uint16_t address, uint16_t value, Clock::time_point now);

    // Test hooks: any register's current value, and storing a value without checks
    // (a monitor keeps a stored value instead of its live one; an unknown address becomes
    // a plain register).
    std::optional<uint16_t> peek(uint16_t address, Clock::time_point now);
    void poke(uint16_t address, uint16_t value, Clock::time_point now);

    void raise_fault(uint16_t code, Clock::time_point now);
    const ParamTable& params() const { return params_; }
    // Gives the numeric parameters values of their own, seeded by seed (see ParamTable::vary).
    void vary_parameters(uint16_t seed) { params_.vary(seed); }

private:
    struct Monitor {
        MonitorKind kind = MonitorKind::Zero;
        std::string style;
    };
    std::optional<uint16_t> value_at(uint16_t address, Clock::time_point now) const;
    DriveSnapshot snapshot(Clock::time_point now) const;

    uint16_t max_block_;
    ParamTable params_;
    DriveMotion motion_;
    std::map<uint16_t, Monitor> monitors_;
    std::map<uint16_t, uint16_t> overrides_;  // stored by poke() over live values
    std::map<uint16_t, uint16_t> plain_;      // registers poke() created
};
