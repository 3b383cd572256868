/*
 * Turns a catalogue item's name into a kind of quantity, then computes that quantity from a
 * snapshot of the drive and encodes it as a 16-bit register. The kind is all the second step needs
 * from the name. Nothing is kept between calls: voltage, current, power, torque and temperature
 * are derived from frequency and running state with fixed constants.
 */
#include "sim/monitor_values.h"

#include "catalog/value_encoding.h"

#include "sim/drive_motion.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace {

std::string lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool has(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

constexpr double RatedVolts = 380.0;
constexpr double BusVolts = 540.0;
constexpr double NoLoadAmps = 1.2;
constexpr double RatedAmps = 4.0;
constexpr double PolePairs = 2.0;

} // namespace

// The tests run from top to bottom and the first match wins, so their order is part of the result:
// "last fault running frequency" has to meet the history test before the frequency test. Matching
// is by lower-case substring, and a name that matches nothing reads as zero.
MonitorKind classify_monitor(std::string_view name)
{
    const std::string n = lower(name);
    // Records of earlier faults: a drive that never tripped shows zeros there.
    if (has(n, "last") || has(n, "previous") || has(n, "first and second"))
        return MonitorKind::Zero;
    const bool percent = has(n, "(%)");
    if (has(n, "communication set") || has(n, "communication setting"))
        return has(n, "frequency") ? MonitorKind::SetHz : MonitorKind::SetpointRaw;
    // Both spellings are needed, as "runing" is not a substring of "running".
    if (has(n, "runing frequency") || has(n, "running frequency") || has(n, "operating frequency")
        || has(n, "feedback speed"))
        return percent ? MonitorKind::RunningPercent : MonitorKind::RunningHz;
    if (has(n, "set frequency") || has(n, "main frequency"))
        return percent ? MonitorKind::SetPercent : MonitorKind::SetHz;
    if (has(n, "bus voltage"))
        return MonitorKind::BusVolts;
    if (has(n, "output voltage") && !has(n, "ao") && !has(n, "vf") && !has(n, "v/f"))
        return MonitorKind::OutputVolts;
    if (has(n, "output current") || has(n, "current (a)"))
        return MonitorKind::OutputAmps;
    if (has(n, "output power"))
        return has(n, "%") ? MonitorKind::OutputPowerPercent : MonitorKind::OutputKw;
    if (has(n, "torque upper limit") || has(n, "upper torque limit"))
        return MonitorKind::TorqueLimitPercent;
    if (has(n, "output torque") || has(n, "target torque"))
        return MonitorKind::TorquePercent;
    // The bare word is compared whole; as a substring it would also claim other names that merely
    // contain it.
    if (n == "speed" || has(n, "running speed") || has(n, "motor speed") || has(n, "speed (unit: 1rpm)"))
        return MonitorKind::MotorRpm;
    if (has(n, "di input") || has(n, "di state") || has(n, "x input") || has(n, "di input status"))
        return MonitorKind::DiStates;
    if (has(n, "do output") || has(n, "do state"))
        return MonitorKind::DoStates;
    if (has(n, "inverter status") || has(n, "running status"))
        return MonitorKind::InverterStatus;
    if (has(n, "current fault") || has(n, "fault information") || has(n, "accident details"))
        return MonitorKind::FaultCode;
    if (has(n, "power-on time"))
        return MonitorKind::PowerOnMinutes;
    if (has(n, "running time") && !has(n, "remaining"))
        return MonitorKind::RunningMinutes;
    if (has(n, "motor temperature"))
        return MonitorKind::MotorCelsius;
    return MonitorKind::Zero;
}

uint16_t monitor_value(MonitorKind kind, std::string_view style, const DriveSnapshot& s)
{
    const double f = std::abs(s.frequency_hz);
    // Load is proportional to frequency. A drive running at half of MaxFrequencyHz has load 0.5,
    // 190 V and 1.2 + 2.8 * 0.5 = 2.6 A; a stopped one draws no current.
    const double load = s.running ? f / DriveMotion::MaxFrequencyHz : 0.0;
    const double volts = RatedVolts * std::min(1.0, f / DriveMotion::MaxFrequencyHz);
    const double amps = s.running ? NoLoadAmps + (RatedAmps - NoLoadAmps) * load : 0.0;
    double q = 0;
    switch (kind) {
    case MonitorKind::Zero: return 0;
    case MonitorKind::SetpointRaw: return s.setpoint_raw;
    case MonitorKind::RunningHz: q = f; break;
    case MonitorKind::RunningPercent: q = 100.0 * f / DriveMotion::MaxFrequencyHz; break;
    case MonitorKind::SetHz: q = std::abs(s.set_hz); break;
    case MonitorKind::SetPercent: q = 100.0 * std::abs(s.set_hz) / DriveMotion::MaxFrequencyHz; break;
    case MonitorKind::BusVolts: q = BusVolts - 6.0 * load; break;  // the bus sags a little under load
    case MonitorKind::OutputVolts: q = volts; break;
    case MonitorKind::OutputAmps: q = amps; break;
    // Three-phase power in kW: at full frequency 1.732 * 380 * 4.0 * 0.8 / 1000 is about 2.11.
    case MonitorKind::OutputKw: q = std::sqrt(3.0) * volts * amps * 0.8 / 1000.0; break;
    case MonitorKind::OutputPowerPercent: q = 100.0 * load * load; break;
    case MonitorKind::TorquePercent:
        q = s.running ? (s.braking ? -1.0 : 1.0) * (20.0 + 40.0 * load) : 0.0;
        break;
    case MonitorKind::TorqueLimitPercent: q = 150.0; break;
    case MonitorKind::MotorRpm: q = f * 60.0 / PolePairs; break;
    // This case and the next three return patterns or codes directly, so the decimal scaling at
    // the end does not touch them.
    case MonitorKind::DiStates: return s.run_status == 1 && s.running ? 0x01 : (s.running ? 0x02 : 0);
    case MonitorKind::DoStates: return uint16_t((s.running ? 0x01 : 0) | (s.fault ? 0x02 : 0));
    // A fault takes precedence over running. Stopped reads 0 here although run_status uses 3 for
    // it, because 3 in this register means a fault.
    case MonitorKind::InverterStatus: return s.fault ? 3 : (s.running ? s.run_status : 0);
    case MonitorKind::FaultCode: return s.fault;
    case MonitorKind::PowerOnMinutes: q = s.seconds_powered / 60.0; break;
    case MonitorKind::RunningMinutes: q = s.seconds_running / 60.0; break;
    case MonitorKind::MotorCelsius: q = 30.0 + 25.0 * load; break;
    }
    // 50 Hz in style "0.01" becomes 5000. The value is clamped before the cast because converting
    // an out-of-range double to an integer is undefined behaviour.
    const double scaled = std::round(q * std::pow(10.0, shown_decimals(style)));
    // Going through int16_t keeps the sign: -40.0 with one decimal is -400, stored as 0xFE70. The
    // other kinds stop at 0 instead.
    if (kind == MonitorKind::TorquePercent)
        return static_cast<uint16_t>(static_cast<int16_t>(std::clamp(scaled, -32768.0, 32767.0)));
    return static_cast<uint16_t>(std::clamp(scaled, 0.0, 65535.0));
}
