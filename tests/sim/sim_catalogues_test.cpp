// The simulator serving the compiled-in catalogues: every parameter, and the monitor items
// the control page shows.
#include "sim_fixture.h"

#include "catalog/model_registry.h"
#include "catalog/register_map.h"

namespace {

// A full read of every parameter written straight back, as a DownLoad followed by an
// UpLoad does: the defaults must pass the drive's own checks, at both address forms.
TEST(SimulatorCatalogues, EveryParameterReadsAndTakesItsValueBack)
{
    // Each model gets a simulator and a master of its own, so the values read are those it starts
    // with and its request log begins empty.
    for (ZOLT_data* model : all_catalogues()) {
        DriveSimulator sim({.model = model->ZOLT_model_name});
        ASSERT_FALSE(sim.start());
        RtuMaster master(sim.device_path());
        ASSERT_TRUE(master.connected());
        size_t checked = 0;
        for (const ZOLT_code& row : model->ZOLT_code) {
            // Heading rows are not parameters, so they are neither read nor counted.
            if (row.FirstMenu)
                continue;
            const uint16_t addr = parameter_address(row.GroupAddr, row.SerialAddr);
            auto r = master.read(addr);
            ASSERT_TRUE(r.ok) << model->ZOLT_model_name << " " << std::hex << addr << " errno " << std::dec << r.error;
            // A group without a RAM address falls back to the parameter address, so such a
            // parameter is written twice at the same place and still makes three requests.
            const uint16_t to = ram_address(row.GroupAddr, row.SerialAddr).value_or(addr);
            auto w = master.write(to, r.values[0]);
            EXPECT_TRUE(w.ok) << model->ZOLT_model_name << " " << std::hex << to << " value " << std::dec
                              << r.values[0] << " errno " << w.error;
            EXPECT_TRUE(master.write(addr, r.values[0]).ok) << model->ZOLT_model_name << " " << std::hex << addr;
            ++checked;
        }
        // One read and two writes per parameter: 100 parameters must leave 300 entries. A request
        // that was lost or sent twice would show here even if the answers looked right.
        const auto log = sim.request_log();
        EXPECT_EQ(log.size(), 3 * checked) << model->ZOLT_model_name;
    }
}

class EvroMonitors : public SimFixture {
protected:
    SimulatorOptions options() override { return {.model = "EVRO"}; }
    uint16_t item(const char* name)
    {
        // The name must match the catalogue's text exactly, odd spelling included, and the first
        // match is read over the line. A missing name fails the test but returns a number, so the
        // remaining items are still checked.
        for (const ZOLT_display& d : ZOLT_data_EVRO().ZOLT_display)
            if (d.Name == name)
                return read1(d.Addr);
        ADD_FAILURE() << "EVRO has no monitor item " << name;
        return 0xDEAD;
    }
};

TEST_F(EvroMonitors, LiveItemsFollowTheDrive)
{
    ASSERT_GE(ZOLT_data_EVRO().ZOLT_display.size(), 2u) << "EVRO's monitor list is empty";
    ASSERT_TRUE(master->write(reg::SpeedSetpoint, 400).ok);  // 2 Hz
    ASSERT_TRUE(master->write(reg::Command, cmd::RunForward).ok);
    // The values below hold only once the ramp has ended, so wait until the running frequency
    // reaches 200 counts of 0.01 Hz.
    ASSERT_TRUE(eventually([&] { return read1(ZOLT_data_EVRO().ZOLT_RUN_HZ) == 200; }));

    struct Case {
        const char* name;
        int expected, tolerance;
    };
    // Each expectation follows from 2 Hz in the item's own unit: 400 set-point counts at 200 per
    // Hz, 200 in steps of 0.01 Hz, 20 in steps of 0.1 Hz. The output voltage is 380 V * 2/50 =
    // 15.2 V, shown as about 15 whole volts.
    const Case running[] = {
        {"Communication set value", 400, 0},
        {"Set frequency", 200, 0},
        {"Runing frequency", 200, 0},
        {"U1-00 Operating frequency (Hz)", 200, 0},
        {"U1-01 Set frequency (Hz)", 200, 0},
        {"U1-17 Feedback speed, the actual operating frequency of the motor", 20, 0},
        {"Bus voltage", 5400, 10},
        {"U1-02 Bus voltage (V)", 5400, 10},
        {"U1-03 Output voltage (V)", 15, 1},
        {"U1-14 Motor speed", 60, 0},
        {"U1-39 Inverter running status, 0: Stop, 1: Forward, 2: Reverse, 3: Fault", 1, 0},
        {"Current fault", 0, 0},
        {"U0-03 Frequency of last failure", 0, 0},
    };
    for (const auto& c : running)
        EXPECT_NEAR(item(c.name), c.expected, c.tolerance) << c.name;
    EXPECT_GT(item("Output current"), 0);

    // The fault is raised in the simulator itself, not by a register write, and the items are read
    // without waiting: the frequency must drop to 0 at once instead of ramping down, and the
    // status must change from 1 to 3.
    sim->raise_fault(5);
    const Case tripped[] = {
        {"Runing frequency", 0, 0},
        {"Current fault", 5, 0},
        {"U1-40 Inverter current fault", 5, 0},
        {"U1-39 Inverter running status, 0: Stop, 1: Forward, 2: Reverse, 3: Fault", 3, 0},
        {"Output current", 0, 0},
    };
    for (const auto& c : tripped)
        EXPECT_NEAR(item(c.name), c.expected, c.tolerance) << c.name;
}

} // namespace
