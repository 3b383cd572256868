// Live values of the drive's monitor registers. Each catalogue monitor item is recognised
// by its name and shows the matching quantity of the simulated drive, in the item's scaling.
#pragma once

#include <cstdint>
#include <string_view>

enum class MonitorKind {
    Zero,              // unknown or history item: reads 0
    SetpointRaw,       // the communication set value as written
    RunningHz,
    RunningPercent,    // of the maximum frequency
    SetHz,
    SetPercent,
    BusVolts,
    OutputVolts,
    OutputAmps,
    OutputKw,
    OutputPowerPercent,
    TorquePercent,     // output or target torque; negative while braking
    TorqueLimitPercent,
    MotorRpm,
    DiStates,
    DoStates,
    InverterStatus,    // 0 stopped, 1 forward, 2 reverse, 3 fault
    FaultCode,
    PowerOnMinutes,
    RunningMinutes,
    MotorCelsius,
};

MonitorKind classify_monitor(std::string_view name);

// The quantities of the drive at one moment, in physical units.
struct DriveSnapshot {
    double frequency_hz = 0;   // signed
    double set_hz = 0;         // signed
    uint16_t setpoint_raw = 0;
    bool running = false;
    bool braking = false;      // slowing the motor down: negative torque
    uint16_t run_status = 3;   // 1 forward, 2 reverse, 3 stopped
    uint16_t fault = 0;
    double seconds_powered = 0;
    double seconds_running = 0;
};

// Register value of a monitor item: the quantity times 10 to the item's decimals (style
// "", "0.1" ... "0.0001"), as a 16-bit pattern. A torque is a signed register: it saturates at
// -32768 and 32767 and a negative torque reads as its two's complement.
uint16_t monitor_value(MonitorKind kind, std::string_view style, const DriveSnapshot& s);
