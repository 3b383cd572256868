// Monitor item names of the five catalogues that are easy to take for something else.
#include "sim/monitor_values.h"

#include <gtest/gtest.h>

namespace {

// Checks the two steps that turn a catalogue item into register content: classify_monitor picks a
// MonitorKind from the item's name alone, and monitor_value combines that kind, the item's style
// string and a DriveSnapshot into a 16-bit value. The first test covers the names, the second the
// scaling and the third the sign and the limits of torque. Each snapshot is filled by hand and
// changed step by step, so an expectation depends on the assignments above it.
TEST(MonitorValues, NamesMapToTheQuantityTheyShow)
{
    struct Case {
        const char* name;
        MonitorKind kind;
    };
    // One word can mean two things: "Current" is the present one in "U0-62 Current fault code" but
    // the electrical one in "U0-04 Current at last fault", which reads zero like the other items
    // about past faults. The two torque names with an unclosed bracket must still match.
    const Case cases[] = {
        {"Runing frequency", MonitorKind::RunningHz},
        {"Running frequency (unit: 0.01Hz)", MonitorKind::RunningHz},
        {"U0-60 Operating frequency(%)", MonitorKind::RunningPercent},
        {"U0-59 Set frequency (%)", MonitorKind::SetPercent},
        {"Communication set value", MonitorKind::SetpointRaw},
        {"U1-26 Communication setting frequency value", MonitorKind::SetHz},
        {"U0-04 Current at last fault", MonitorKind::Zero},
        {"U0-03 Frequency of last failure", MonitorKind::Zero},
        {"U0-23 The frequency of the first and second faults", MonitorKind::Zero},
        {"Current running time", MonitorKind::RunningMinutes},
        {"Remaining running time (unit: 0.1min)", MonitorKind::Zero},
        {"U1-40 Inverter current fault", MonitorKind::FaultCode},
        {"U0-62 Current fault code", MonitorKind::FaultCode},
        {"U1-39 Inverter running status, 0: Stop, 1: Forward, 2: Reverse, 3: Fault", MonitorKind::InverterStatus},
        {"U0-05 Output power (%)", MonitorKind::OutputPowerPercent},
        {"Output power (unit: 0.1kW)", MonitorKind::OutputKw},
        {"Torque upper limit (unit: 0.1%", MonitorKind::TorqueLimitPercent},
        {"Output torque (unit: 0.1%", MonitorKind::TorquePercent},
        {"AO2 output voltage", MonitorKind::Zero},
        {"U1-34 VF split output voltage", MonitorKind::Zero},
        {"Output voltage (unit: 0.1V)", MonitorKind::OutputVolts},
        {"U0-07 X input state", MonitorKind::DiStates},
        {"U0-43 DI function status visual display 1 (function 01-40)", MonitorKind::Zero},
        {"Speed (unit: 1rpm)", MonitorKind::MotorRpm},
        {"Load speed", MonitorKind::Zero},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classify_monitor(c.name), c.kind) << c.name;
}

TEST(MonitorValues, ValuesAreScaledByTheItemsStyle)
{
    DriveSnapshot s;
    // The style is the size of one count: 12.34 Hz is 1234 counts of 0.01, 123 of 0.1, and 12
    // whole units when the style is empty.
    s.frequency_hz = -12.34;  // reverse: the frequency items show its size
    s.running = true;
    s.run_status = 2;
    EXPECT_EQ(monitor_value(MonitorKind::RunningHz, "0.01", s), 1234);
    EXPECT_EQ(monitor_value(MonitorKind::RunningHz, "0.1", s), 123);
    EXPECT_EQ(monitor_value(MonitorKind::RunningHz, "", s), 12);
    EXPECT_NEAR(monitor_value(MonitorKind::BusVolts, "0.1", s), 5400, 60);  // sags a little under load
    EXPECT_NEAR(monitor_value(MonitorKind::BusVolts, "", s), 540, 6);
    EXPECT_EQ(monitor_value(MonitorKind::InverterStatus, "", s), 2);
    // The snapshot still says running with run_status 2, so this shows that a fault takes
    // precedence: the status item changes from 2 to 3.
    s.fault = 7;
    EXPECT_EQ(monitor_value(MonitorKind::InverterStatus, "", s), 3);
    EXPECT_EQ(monitor_value(MonitorKind::FaultCode, "", s), 7);
}

// Torque is a signed register: positive while the drive drives the motor, negative while it
// brakes, saturating at the 16-bit limits where the item's scaling cannot hold it.
TEST(MonitorValues, TorqueIsNegativeWhileBraking)
{
    DriveSnapshot s;
    s.running = true;
    s.frequency_hz = 25.0;  // half the maximum frequency: 40 % torque
    EXPECT_EQ(classify_monitor("U0-35 Target torque"), MonitorKind::TorquePercent);
    EXPECT_EQ(monitor_value(MonitorKind::TorquePercent, "0.1", s), 400);
    // 40 % in steps of 0.001 would need 40000 counts, more than a signed 16-bit register holds, so
    // the value stops at 32767.
    EXPECT_EQ(monitor_value(MonitorKind::TorquePercent, "0.001", s), 32767);
    s.braking = true;
    // The cast gives the two's complement form the register carries: -400 becomes 65136.
    EXPECT_EQ(monitor_value(MonitorKind::TorquePercent, "0.1", s), uint16_t(-400));
    EXPECT_EQ(monitor_value(MonitorKind::TorquePercent, "", s), uint16_t(-40));
    EXPECT_EQ(monitor_value(MonitorKind::TorquePercent, "0.001", s), 0x8000);
    // Braking and the 25 Hz stay set, so the zero comes from running alone.
    s.running = false;
    EXPECT_EQ(monitor_value(MonitorKind::TorquePercent, "0.1", s), 0);
}

} // namespace
