// Behaviour of the simulated drive behind its command, set-point, status, fault and
// monitor registers, seen by a master over the line.
#include "sim_fixture.h"

#include "catalog/register_map.h"
#include "modbus/rtu_frame.h"

namespace {

using Drive = SimFixture;

constexpr uint16_t RunningHz = 0x1002;      // the test catalogue's ZOLT_RUN_HZ
constexpr uint16_t U1RunningHz = 0x7100;    // "U1-00 Operating frequency (Hz)"
constexpr uint16_t U1Fault = 0x7128;        // "U1-40 Inverter current fault"

TEST_F(Drive, RunRampsUpToTheSetPointAndStopRampsDown)
{
    EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusStopped);
    ASSERT_TRUE(master->write(reg::SpeedSetpoint, 400).ok);  // 2.00 Hz at 200 counts per Hz
    ASSERT_TRUE(master->write(reg::Command, cmd::RunForward).ok);
    EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusForward);
    uint16_t last = 0;
    bool rising = true;
    ASSERT_TRUE(eventually([&] {
        const uint16_t f = read1(RunningHz);
        rising = rising && f >= last;
        last = f;
        return f == 200;
    })) << "running frequency " << last;
    EXPECT_TRUE(rising);
    EXPECT_EQ(read1(U1RunningHz), 200);
    EXPECT_EQ(read1(0x1001), 200);                       // set frequency
    EXPECT_GT(read1(0x1005), 0) << "output current while running";
    EXPECT_NEAR(read1(0x1004), 152, 2) << "output voltage 380 V * 2/50";

    ASSERT_TRUE(master->write(reg::Command, cmd::Stop).ok);
    ASSERT_TRUE(eventually([&] { return read1(reg::RunStatus) == reg::RunStatusStopped; }));
    EXPECT_EQ(read1(RunningHz), 0);
    EXPECT_EQ(read1(0x1005), 0);
}

TEST_F(Drive, RunStatusTellsTheDirection)
{
    struct Case {
        uint16_t setpoint, command, status;
        uint16_t frequency;  // 0.01 Hz, always positive
    };
    const Case cases[] = {
        {400, cmd::RunForward, 1, 200},
        {400, cmd::RunReverse, 2, 200},
        {uint16_t(-400), cmd::RunForward, 2, 200},  // a negative set-point reverses
        {400, cmd::JogForward, 1, 500},             // jog runs at the jog frequency
        {400, cmd::JogReverse, 2, 500},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(master->write(reg::SpeedSetpoint, c.setpoint).ok);
        ASSERT_TRUE(master->write(reg::Command, c.command).ok);
        EXPECT_TRUE(eventually([&] { return read1(RunningHz) == c.frequency; })) << c.command;
        EXPECT_EQ(read1(reg::RunStatus), c.status) << c.command << " set-point " << int16_t(c.setpoint);
        ASSERT_TRUE(master->write(reg::Command, cmd::CoastStop).ok);
        EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusStopped) << "coasting stops at once";
        EXPECT_EQ(read1(RunningHz), 0);
    }
}

TEST_F(Drive, FaultCodeTripsTheDriveUntilReset)
{
    ASSERT_TRUE(master->write(reg::SpeedSetpoint, 400).ok);
    ASSERT_TRUE(master->write(reg::Command, cmd::RunForward).ok);
    EXPECT_EQ(read1(reg::FaultCode), 0);
    sim->raise_fault(14);
    EXPECT_EQ(read1(reg::FaultCode), 14);
    EXPECT_EQ(read1(U1Fault), 14);
    EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusStopped) << "a trip switches the output off";
    ASSERT_TRUE(master->write(reg::Command, cmd::RunForward).ok);
    EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusStopped) << "no run while tripped";
    ASSERT_TRUE(master->write(reg::Command, cmd::FaultReset).ok);
    EXPECT_EQ(read1(reg::FaultCode), 0);
    ASSERT_TRUE(master->write(reg::Command, cmd::RunForward).ok);
    EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusForward);
}

TEST_F(Drive, UnknownCommandWordIsRefused)
{
    EXPECT_TRUE(master->write(reg::Command, 0).is_exception(3));
    EXPECT_TRUE(master->write(reg::Command, 8).is_exception(3));
    EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusStopped);
}

TEST_F(Drive, AcceptsThePollersStartWrites)
{
    // The test catalogue's command source (RAM address of P0.02) and frequency source (a plain
    // register: the catalogue has no row for it).
    EXPECT_TRUE(master->write(0x0002, 2).ok);
    EXPECT_TRUE(master->write(0x0003, 9).ok);
    EXPECT_EQ(read1(0xF002), 2);
    EXPECT_EQ(read1(0xF003), 9);
}

TEST_F(Drive, SetRegReplacesLiveValuesFromATestThread)
{
    sim->set_reg(reg::RunStatus, 2);
    EXPECT_EQ(read1(reg::RunStatus), 2);
    sim->set_reg(0x9000, 1234);  // a register the drive lacks becomes one
    EXPECT_EQ(read1(0x9000), 1234);
    EXPECT_TRUE(master->write(0x9000, 4321).ok);
    EXPECT_EQ(sim->reg(0x9000), 4321);
    sim->set_reg(reg::FaultCode, 9);
    EXPECT_EQ(read1(reg::FaultCode), 9);
    EXPECT_EQ(sim->reg(0xF0FF), std::nullopt);
}

// answer() decides as the serving thread does: for each request, the bytes it returns are the
// bytes the line carries back for the same request (values, echo, exceptions alike).
TEST_F(Drive, AnswerGivesWhatTheLineCarries)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> request;  // without CRC
    };
    const Case cases[] = {
        {"read of three parameters", {1, 3, 0xF0, 0x0A, 0x00, 0x03}},
        {"read of an address the drive lacks", {1, 3, 0x01, 0x00, 0x00, 0x01}},
        {"read of no register", {1, 3, 0xF0, 0x0A, 0x00, 0x00}},
        {"function the drive lacks", {1, 4, 0xF0, 0x0A, 0x00, 0x01}},
        {"write inside the limits", {1, 6, 0xA5, 0x00, 0x00, 0x2A}},
        {"write above the limit", {1, 6, 0xA5, 0x00, 0x05, 0xDD}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MasterResult line = master->raw(c.request);
        ASSERT_TRUE(line.ok) << "errno " << line.error;
        const std::vector<uint8_t> over_the_line(line.values.begin(), line.values.end());
        std::vector<uint8_t> frame = c.request;
        rtu::append_crc(frame);
        EXPECT_EQ(sim->answer(frame), over_the_line);
    }
    EXPECT_EQ(sim->reg(0xA500), 0x2A);
    // Frames for another slave, and broadcasts, get no answer.
    std::vector<uint8_t> other {2, 3, 0xF0, 0x0A, 0x00, 0x01};
    rtu::append_crc(other);
    EXPECT_TRUE(sim->answer(other).empty());
    std::vector<uint8_t> broadcast {0, 6, 0xA5, 0x00, 0x00, 0x07};
    rtu::append_crc(broadcast);
    EXPECT_TRUE(sim->answer(broadcast).empty());
    EXPECT_EQ(sim->reg(0xA500), 7);
}

// The registers the tool relies on exist for every model, whatever its catalogue lists.
TEST(SimulatorModels, FixedAndCatalogueNamedRegistersAnswer)
{
    for (const char* model : {"ARVO", "BELTA", "CIRRO", "DELMA", "EVRO"}) {
        DriveSimulator sim({.model = model});
        ASSERT_FALSE(sim.start()) << model;
        RtuMaster master(sim.device_path());
        ASSERT_TRUE(master.connected());
        const bool p04 = std::string(model) == "CIRRO" || std::string(model) == "EVRO";
        EXPECT_TRUE(master.write(p04 ? 0x0004 : 0x0002, 2).ok) << model;
        EXPECT_TRUE(master.write(p04 ? 0x0006 : 0x0003, p04 ? 7 : 9).ok) << model;
        auto status = master.read(reg::RunStatus);
        ASSERT_TRUE(status.ok) << model;
        EXPECT_EQ(status.values[0], reg::RunStatusStopped);
        EXPECT_TRUE(master.read(reg::FaultCode).ok) << model;
        EXPECT_TRUE(master.read(reg::SpeedSetpoint).ok) << model;
        const bool hz1001 = std::string(model) == "ARVO" || std::string(model) == "DELMA";
        EXPECT_TRUE(master.read(hz1001 ? 0x1001 : 0x1002).ok) << model;
    }
}

TEST(SimulatorModels, UnknownModelDoesNotStart)
{
    DriveSimulator sim({.model = "ZETA"});
    auto err = sim.start();
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("ZETA"), std::string::npos);
}

} // namespace
