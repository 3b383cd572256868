// The unit a monitor item's name states, for the monitor boxes ("540.0 V").
#include "catalog/monitor_unit.h"

#include <gtest/gtest.h>

namespace {

// One monitor name and the unit monitor_unit must find in it; an empty unit means the name states
// none that could stand beside a value.
struct UnitCase {
    const char* name;
    const char* unit;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in UnitCase's namespace. A
// failing case is then named by its text rather than dumped as bytes.
void PrintTo(const UnitCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class MonitorUnit : public ::testing::TestWithParam<UnitCase> {};

TEST_P(MonitorUnit, FromTheName)
{
    EXPECT_EQ(monitor_unit(GetParam().name), GetParam().unit);
}

// The unit stands in parentheses, either bare or after "unit:" with a scale that is dropped, so
// 0.01Hz gives Hz and a lone 1 gives nothing. Letter case is kept: Min stays Min.
INSTANTIATE_TEST_SUITE_P(Names, MonitorUnit, ::testing::Values(
    UnitCase {"U0-02 Bus voltage (V)", "V"},
    UnitCase {"U0-00 Operating frequency (Hz)", "Hz"},
    UnitCase {"U0-04 Output current (A)", "A"},
    UnitCase {"U0-05 Output power (%)", "%"},
    UnitCase {"U0-18 Input pulse frequency (kHz)", "kHz"},
    UnitCase {"Bus voltage (unit: 0.1V)", "V"},
    UnitCase {"Running frequency (unit: 0.01Hz)", "Hz"},
    UnitCase {"Output power (unit: 0.1kW)", "kW"},
    UnitCase {"Speed (unit: 1rpm)", "rpm"},
    UnitCase {"Actual linear speed (unit: 1m/min)", "m/min"},
    UnitCase {"Current running time (unit: 0.1min) read only", "min"},
    UnitCase {"Output torque (unit: 0.1%", "%"},               // left open at the end
    UnitCase {"U0-25 Accumulative power-on time(Min)", "Min"},
    // No unit: none stated, a bare count, a remark, or two different units.
    UnitCase {"Bus voltage", ""},
    UnitCase {"PLC step (unit: 1)", ""},
    UnitCase {"Load speed (unit: user-defined, refer to P7-31)", ""},
    UnitCase {"U0-09 Running time at the last fault (starting time after power-on, minutes)", ""},
    UnitCase {"U0-10 Ai2 voltage (V)/current (mA)", ""},
    UnitCase {"U1-30 Output torque, take the motor rated torque as 100%", ""},
    UnitCase {"", ""},
    UnitCase {"(", ""},
    UnitCase {"Null", ""}));

} // namespace
