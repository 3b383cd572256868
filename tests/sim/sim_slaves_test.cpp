// One simulator serving several slave addresses on one line: each address a drive of its own.
#include "rtu_master.h"
#include "sim_fixture.h"
#include "test_catalogue.h"

#include "catalog/register_map.h"
#include "link/modbus_connection.h"
#include "modbus/rtu_frame.h"
#include "sim/drive_simulator.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every parameter address of the catalogue the fixture serves.
std::vector<uint16_t> slaves_test_parameters()
{
    std::vector<uint16_t> addresses;
    for (const ZOLT_code& row : test_catalogue_with_limit_rows().ZOLT_code)
        if (!row.FirstMenu)
            addresses.push_back(parameter_address(row));
    return addresses;
}

// Puts three drives on the fixture's single line, so one master reaches each of them just by
// changing the slave address it sends to.
class SimSlaves : public SimFixture {
protected:
    SimulatorOptions options() override
    {
        SimulatorOptions o = SimFixture::options();
        o.slave = 9;  // not served: --slaves takes its place
        // The second 2 is a deliberate duplicate: the simulator keeps the first occurrence and the
        // listed order, giving 5, 2, 7.
        o.slaves = {5, 2, 7, 2};
        return o;
    }
    // The master stays set to this slave afterwards, so a later read or write through it goes to
    // the same drive until set_slave is called again.
    uint16_t read_at(int slave, uint16_t address)
    {
        master->set_slave(slave);
        return read1(address);
    }
};

TEST_F(SimSlaves, EachAddressIsADriveWithValuesItAccepts)
{
    EXPECT_EQ(sim->slaves(), (std::vector<int> {5, 2, 7}));
    // Never started, so it has no line; its registers are read directly as the reference for
    // default values.
    DriveSimulator lone({.catalogue = &test_catalogue_with_limit_rows()});
    const std::vector<uint16_t> parameters = slaves_test_parameters();
    // Collected over all parameters, because a single parameter may well hold the same value on
    // two drives; one difference anywhere is enough.
    bool second_differs = false, third_differs = false, second_and_third_differ = false;
    for (uint16_t address : parameters) {
        SCOPED_TRACE(address);
        // The first slave listed starts as a lone simulator does.
        EXPECT_EQ(read_at(5, address), *lone.reg(address));
        // Without a slave number, reg() refers to the first slave listed, here 5.
        EXPECT_EQ(sim->reg(address), lone.reg(address));
        const uint16_t second = read_at(2, address), third = read_at(7, address);
        EXPECT_EQ(sim->slave_reg(2, address), second);
        EXPECT_EQ(sim->slave_reg(7, address), third);
        second_differs = second_differs || second != *lone.reg(address);
        third_differs = third_differs || third != *lone.reg(address);
        second_and_third_differ = second_and_third_differ || second != third;
        // Each value is one the drive takes back over the line.
        for (int slave : {2, 7}) {
            master->set_slave(slave);
            const uint16_t own = *sim->slave_reg(slave, address);
            // Writing back the value already held leaves the drive unchanged, so limits that refer
            // to other parameters stay as they were for the following rows.
            EXPECT_TRUE(master->write(address, own).ok) << "slave " << slave << " refuses its own value " << own;
        }
    }
    EXPECT_TRUE(second_differs);
    EXPECT_TRUE(third_differs);
    EXPECT_TRUE(second_and_third_differ);
    // Address 9 came from the slave option, which the slaves list replaced, so no drive exists
    // there.
    EXPECT_FALSE(sim->slave_reg(9, 0xA500).has_value());
}

TEST_F(SimSlaves, WritesReachOnlyTheirOwnDriveAndOtherAddressesGetNoAnswer)
{
    const uint16_t before5 = *sim->slave_reg(5, 0xA500), before7 = *sim->slave_reg(7, 0xA500);
    master->set_slave(2);
    // Picks a value the drive does not hold yet: if it already has 42, 43 is written, so the check
    // below cannot pass without a real change.
    const uint16_t value = uint16_t(*sim->slave_reg(2, 0xA500) == 42 ? 43 : 42);
    ASSERT_TRUE(master->write(0xA500, value).ok);
    EXPECT_EQ(sim->slave_reg(2, 0xA500), value);
    EXPECT_EQ(sim->slave_reg(5, 0xA500), before5);
    EXPECT_EQ(sim->slave_reg(7, 0xA500), before7);

    // Each read runs into the master's time-out. Address 9 comes last, which is why the newest log
    // entry must name it.
    for (int unserved : {1, 9}) {
        master->set_slave(unserved);
        const MasterResult r = master->read(0xA500);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, ETIMEDOUT) << "slave " << unserved;
    }
    const std::vector<SimRequest> log = sim->request_log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().slave, 9);
    EXPECT_EQ(log.back().answer, "other slave");
}

TEST_F(SimSlaves, ABroadcastIsCarriedOutByEveryDriveAndLoggedOnce)
{
    sim->clear_request_log();
    // Slave 0, function 6 (write single register), address 0xA500, value 0x0021; the checksum is
    // appended next.
    std::vector<uint8_t> broadcast {0, 6, 0xA5, 0x00, 0x00, 0x21};
    rtu::append_crc(broadcast);
    // The frame is handed straight to the simulator, bypassing the line; a broadcast gets no
    // reply, so the answer is empty.
    EXPECT_TRUE(sim->answer(broadcast).empty());
    for (int slave : {5, 2, 7})
        EXPECT_EQ(sim->slave_reg(slave, 0xA500), 0x21) << "slave " << slave;
    const std::vector<SimRequest> log = sim->request_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.front().answer, "broadcast");
}

// Over Modbus TCP the unit id chooses the drive, as a gateway passes it on to its line.
TEST(SimSlavesOverTcp, TheUnitIdChoosesTheDrive)
{
    SimulatorOptions options;
    options.catalogue = &test_catalogue();
    options.slaves = {1, 2};
    options.tcp = SimTcpAddress {};
    DriveSimulator sim(options);
    // start() returns an error when it fails, so a false result means success; link.open() below
    // works the same way.
    ASSERT_FALSE(sim.start());
    sim.set_slave_reg(1, 0xA500, 11);
    sim.set_slave_reg(2, 0xA500, 22);
    Modbusinis settings;
    settings.Address = sim.device_path();
    ModbusConnection link(settings);
    ASSERT_FALSE(link.open());
    for (auto [slave, expected] : {std::pair {1, 11}, std::pair {2, 22}}) {
        const ReadResult r = link.read_registers(uint8_t(slave), 0xA500, 1);
        ASSERT_TRUE(r.ok()) << r.error->text;
        EXPECT_EQ(r.values, (std::vector<uint16_t> {uint16_t(expected)})) << "unit " << slave;
    }
    // Unit 3 is not among the served slaves, so the read must fail instead of reaching another
    // drive.
    EXPECT_FALSE(link.read_registers(3, 0xA500, 1).ok());
}

} // namespace
