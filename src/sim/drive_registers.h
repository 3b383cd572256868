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
#include <span>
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
    // Write of several parameters from address on (function 16): nothing (ok) or the exception
    // code: 3 for no value or more than the most one request may carry, 2 when an address in the
    // range is no parameter (parameter or RAM address), 3 when a value is outside its limits.
    // The values are stored in address order as single writes store them, so a limit that
    // refers to a parameter written earlier in the block sees its new value; when one is refused
    // none of the block is kept.
    std::optional<uint8_t> write_block(uint16_t address, std::span<const uint16_t> values, Clock::time_point now);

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
    // Brings the drive up to now, under the maximum frequency its parameter holds now.
    void advance(Clock::time_point now);

    uint16_t max_block_;
    ParamTable params_;
    DriveMotion motion_;
    std::optional<uint16_t> max_frequency_address_;  // the model's maximum-frequency parameter
    double max_frequency_per_count_ = 0.01;          // Hz per raw count of that parameter
    std::map<uint16_t, Monitor> monitors_;
    std::map<uint16_t, uint16_t> overrides_;  // stored by poke() over live values
    std::map<uint16_t, uint16_t> plain_;      // registers poke() created
};
