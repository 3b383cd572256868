/*
 * Presents a simulated drive as a table of 16-bit registers, joining the parameter store, the
 * motion model and the monitor values. read, write and write_block keep the Modbus rules and
 * answer with an exception code when they refuse; peek and poke reach the registers without those
 * limits. These calls first advance the motion to the given time, apart from requests refused
 * beforehand. value_at then decides which source answers for an address.
 */
#include "sim/drive_registers.h"

#include "catalog/max_frequency.h"
#include "catalog/register_map.h"
#include "modbus/rtu_frame.h"

#include <algorithm>

namespace {
constexpr uint16_t MaxReadQuantity = 125;
}

DriveRegisters::DriveRegisters(const ZOLT_data& model, Clock::time_point now, uint16_t max_block)
    : max_block_(std::clamp<uint16_t>(max_block, 1, MaxReadQuantity)), params_(model), motion_(now)
{
    for (const ZOLT_display& item : model.ZOLT_display)
        if (item.Addr != 0)
            monitors_[item.Addr] = {classify_monitor(item.Name), item.style};
    // The registers the tool relies on exist even when the catalogue lists no monitor item there.
    monitors_[reg::SpeedSetpoint] = {MonitorKind::SetpointRaw, ""};
    if (model.ZOLT_RUN_HZ != 0)
        monitors_[model.ZOLT_RUN_HZ] = {MonitorKind::RunningHz, "0.01"};
    // Command and frequency source accept the poller's start writes even when the catalogue
    // does not carry those parameters.
    for (uint16_t source : {model.ZOLT_RUN_command_source, model.ZOLT_Frequency_source})
        if (source < 0x1000 && !params_.contains(source))
            params_.add_free(static_cast<uint16_t>(0xF0 | (source >> 8)), static_cast<uint16_t>(source & 0xFF), 0);
    if (const ZOLT_code* row = maximum_frequency_row(model); row && params_.contains(parameter_address(*row))) {
        max_frequency_address_ = parameter_address(*row);
        // The frequency of one count, by which advance multiplies the raw parameter.
        max_frequency_per_count_ = frequency_of_raw(*row, 1);
    }
}

void DriveRegisters::advance(Clock::time_point now)
{
    // Fetched anew at each step, so a changed parameter limits the ramp from the next advance on.
    if (max_frequency_address_)
        if (auto raw = params_.value(*max_frequency_address_))
            motion_.set_max_frequency_hz(*raw * max_frequency_per_count_);
    motion_.advance(now);
}

DriveSnapshot DriveRegisters::snapshot(Clock::time_point now) const
{
    DriveSnapshot s;
    s.frequency_hz = motion_.frequency_hz();
    s.set_hz = motion_.setpoint_hz();
    s.setpoint_raw = motion_.setpoint();
    s.running = motion_.running();
    s.braking = motion_.braking();
    s.run_status = motion_.run_status();
    s.fault = motion_.fault_code();
    s.seconds_powered = motion_.seconds_powered(now);
    s.seconds_running = motion_.seconds_running();
    return s;
}

std::optional<uint16_t> DriveRegisters::value_at(uint16_t address, Clock::time_point now) const
{
    // The order decides who wins: a poked override hides everything else, parameters come before
    // live registers, and plain registers come last.
    if (auto it = overrides_.find(address); it != overrides_.end())
        return it->second;
    if (auto v = params_.value(address))
        return v;
    switch (address) {
    case reg::RunStatus: return motion_.run_status();
    case reg::FaultCode: return motion_.fault_code();
    case reg::Command: return 0;
    default: break;
    }
    if (auto it = monitors_.find(address); it != monitors_.end())
        return monitor_value(it->second.kind, it->second.style, snapshot(now));
    if (auto it = plain_.find(address); it != plain_.end())
        return it->second;
    return std::nullopt;
}

std::variant<std::vector<uint16_t>, uint8_t> DriveRegisters::read(uint16_t address, uint16_t quantity,
                                                                  Clock::time_point now)
{
    if (quantity == 0 || quantity > max_block_)
        return rtu::IllegalDataValue;
    // Added in 32 bits, since 16 would wrap: 0xFFFF with quantity 1 just fits, with quantity 2 it
    // is refused.
    if (uint32_t(address) + quantity > 0x10000)
        return rtu::IllegalDataAddress;
    advance(now);
    std::vector<uint16_t> values;
    values.reserve(quantity);
    // A 16-bit counter would wrap to 0 after 0xFFFF and never reach the end of a block there.
    for (uint32_t a = address; a < uint32_t(address) + quantity; ++a) {
        // One address without a value refuses the whole block.
        auto v = value_at(uint16_t(a), now);
        if (!v)
            return rtu::IllegalDataAddress;
        values.push_back(*v);
    }
    return values;
}

std::optional<uint8_t> DriveRegisters::write(uint16_t address, uint16_t value, Clock::time_point now)
{
    advance(now);
    switch (address) {
    case reg::Command:
        // An empty result means accepted, here and in write_block.
        return motion_.command(value) ? std::nullopt : std::optional<uint8_t>(rtu::IllegalDataValue);
    case reg::SpeedSetpoint:
        motion_.set_setpoint(value);
        return std::nullopt;
    default: break;
    }
    if (params_.contains(address))
        return params_.write(address, value);
    // Only registers that already exist can be written here; poke creates them.
    if (plain_.count(address)) {
        plain_[address] = value;
        return std::nullopt;
    }
    // Status, fault and monitor registers are read-only; other addresses do not exist.
    return rtu::IllegalDataAddress;
}

std::optional<uint8_t> DriveRegisters::write_block(uint16_t address, std::span<const uint16_t> values,
                                                  Clock::time_point now)
{
    if (values.empty() || values.size() > std::min<size_t>(max_block_, rtu::MaxWriteQuantity))
        return rtu::IllegalDataValue;
    if (uint32_t(address) + values.size() > 0x10000)
        return rtu::IllegalDataAddress;
    // All addresses are checked before the first write, so a block with a gap changes nothing.
    // Command and set-point get no special handling here: a block takes parameters only.
    for (uint32_t a = address; a < uint32_t(address) + values.size(); ++a)
        if (!params_.contains(uint16_t(a)))
            return rtu::IllegalDataAddress;
    advance(now);
    std::vector<uint16_t> before;
    before.reserve(values.size());
    for (size_t k = 0; k < values.size(); ++k) {
        const auto at = uint16_t(address + k);
        // Saved before the write, so `before` also holds the refused place. If the third of four
        // values is refused, three are put back and the fourth was never touched.
        before.push_back(*params_.value(at));
        if (auto refused = params_.write(at, values[k])) {
            for (size_t back = 0; back < before.size(); ++back)
                params_.set(uint16_t(address + back), before[back]);
            return refused;
        }
    }
    return std::nullopt;
}

std::optional<uint16_t> DriveRegisters::peek(uint16_t address, Clock::time_point now)
{
    advance(now);
    return value_at(address, now);
}

void DriveRegisters::poke(uint16_t address, uint16_t value, Clock::time_point now)
{
    advance(now);
    // Parameters are set directly, without the checks by which write can refuse a value.
    if (params_.set(address, value))
        return;
    switch (address) {
    case reg::Command: motion_.command(value); return;
    case reg::SpeedSetpoint: motion_.set_setpoint(value); return;
    case reg::FaultCode: motion_.raise_fault(value); return;
    default: break;
    }
    // An override stays in force: a poked run status no longer follows the motion.
    if (address == reg::RunStatus || monitors_.count(address))
        overrides_[address] = value;
    else
        plain_[address] = value;
}

void DriveRegisters::raise_fault(uint16_t code, Clock::time_point now)
{
    // The time up to the trip must be counted first, because the trip stops the drive and a
    // stopped drive adds no running time.
    advance(now);
    motion_.raise_fault(code);
}
