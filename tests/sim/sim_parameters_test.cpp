// Parameters of the simulated drive over a real line: both address forms, limits, unknown
// addresses, other functions and slaves, multi-register reads.
#include "sim_fixture.h"

#include "catalog/limits.h"
#include "catalog/model_registry.h"
#include "catalog/register_map.h"

#include <algorithm>
#include <set>

namespace {

using Parameters = SimFixture;

TEST_F(Parameters, ReadsDefaultsAtTheParameterAddress)
{
    EXPECT_EQ(read1(0xF00A), 5000);  // max. frequency set up for 50 Hz
    EXPECT_EQ(read1(0xF00C), 5000);  // upper limit kept at or below the max. frequency
    EXPECT_EQ(read1(0xF00F), 5);     // no factory setting: the lower limit, 0.5 KHz
    EXPECT_EQ(read1(0xF002), 0);     // first option
    EXPECT_EQ(read1(0xF706), 0);
    EXPECT_EQ(read1(0xA500), 1500);  // a frequency limit set up for 50 Hz, kept within its 15.00 Hz
}

TEST_F(Parameters, WritesAtEitherAddressFormReachTheSameValue)
{
    struct Case {
        uint16_t parameter, written_at, value;
    };
    const Case cases[] = {
        {0xF00F, 0xF00F, 123},   // EEPROM form
        {0xF00F, 0x000F, 145},   // RAM form of group F0
        {0xA500, 0x4500, 77},    // RAM form of group A5
        {0xF010, 0x0010, uint16_t(-250)},
        {0x1F00, 0x1F00, 65535}, // group without RAM address
    };
    for (const auto& c : cases) {
        auto w = master->write(c.written_at, c.value);
        ASSERT_TRUE(w.ok) << std::hex << c.written_at << " errno " << std::dec << w.error;
        EXPECT_EQ(read1(c.parameter), c.value) << std::hex << c.parameter;
        EXPECT_EQ(sim->reg(c.parameter), c.value);
        EXPECT_EQ(sim->reg(c.written_at), c.value);
    }
}

TEST_F(Parameters, WritesOutsideTheLimitsAnswerIllegalDataValue)
{
    struct Case {
        uint16_t address, value;
        bool accepted;
    };
    const Case cases[] = {
        {0xF00A, 4999, false}, {0xF00A, 5000, true}, {0xF00A, 32000, true}, {0xF00A, 32001, false},
        {0x0010, uint16_t(-1000), true}, {0x0010, uint16_t(-1001), false},   // signed row
        {0x0010, 1000, true}, {0x0010, 1001, false}, {0x0010, 0xFFFF, true},
        {0x4500, 1501, false}, {0xA500, 1500, true},
        {0xF002, 2, true}, {0xF002, 3, false},                               // Hex: only its options
        {0xF706, 11, true}, {0xF706, 12, false}, {0xF706, 101, false},       // Dec: each digit
        {0xF707, 3, true}, {0xF707, 4, false},                               // Bit: only its bits
    };
    for (const auto& c : cases) {
        const uint16_t before = *sim->reg(c.address);
        auto w = master->write(c.address, c.value);
        if (c.accepted) {
            EXPECT_TRUE(w.ok) << std::hex << c.address << " " << c.value;
            EXPECT_EQ(sim->reg(c.address), c.value);
        } else {
            EXPECT_TRUE(w.is_exception(3)) << std::hex << c.address << " " << c.value << " errno " << std::dec << w.error;
            EXPECT_EQ(sim->reg(c.address), before) << "a rejected write changed the value";
        }
    }
}

TEST_F(Parameters, ReferencedLimitsFollowTheCurrentValueOfTheOtherParameter)
{
    // Upper limit P0.12 lies between P0.14 and P0.10 (5000 now).
    EXPECT_TRUE(master->write(0x000C, 5001).is_exception(3));
    ASSERT_TRUE(master->write(0x000A, 6000).ok);
    EXPECT_TRUE(master->write(0x000C, 5500).ok);
    // Lower limit P0.14 may not exceed the upper limit (5500 now).
    EXPECT_TRUE(master->write(0x000E, 5501).is_exception(3));
    ASSERT_TRUE(master->write(0x000E, 1000).ok);
    // and the upper limit may no longer go below it.
    EXPECT_TRUE(master->write(0x000C, 999).is_exception(3));
    EXPECT_TRUE(master->write(0x000C, 1000).ok);
}

TEST_F(Parameters, UnknownAddressesAnswerIllegalDataAddress)
{
    EXPECT_TRUE(master->read(0xF0FF).is_exception(2));
    EXPECT_TRUE(master->read(0x0F01).is_exception(2));   // group 0x1F has no RAM form
    EXPECT_TRUE(master->write(0x0F01, 1).is_exception(2));
    EXPECT_TRUE(master->write(0xF0FF, 1).is_exception(2));
    EXPECT_TRUE(master->write(reg::RunStatus, 1).is_exception(2));   // read-only
    EXPECT_TRUE(master->write(reg::FaultCode, 0).is_exception(2));
}

TEST_F(Parameters, ReadsOfSeveralRegistersNeedEveryAddressToExist)
{
    auto both = master->read(0xF002, 2);
    ASSERT_TRUE(both.ok);
    EXPECT_EQ(both.values, (std::vector<uint16_t> {0, 0}));
    auto block = master->read(0x1000, 6);
    ASSERT_TRUE(block.ok) << block.error;
    EXPECT_EQ(block.values.size(), 6u);
    EXPECT_NEAR(block.values[3], 5400, 10);                // bus voltage 540.0 V
    EXPECT_TRUE(master->read(0x1004, 4).is_exception(2));  // 0x1006 and 0x1007 do not exist
    EXPECT_TRUE(master->read(0xF00A, 2).is_exception(2));  // 0xF00B does not exist
}

TEST_F(Parameters, OtherFunctionsAnswerIllegalFunction)
{
    uint16_t regs[1];
    errno = 0;
    EXPECT_EQ(modbus_read_input_registers(master->context(), 0xF00A, 1, regs), -1);
    EXPECT_EQ(errno, EMBXILFUN);
    const uint8_t two[] = {1, 0};
    errno = 0;
    EXPECT_EQ(modbus_write_bits(master->context(), 0xF00F, 2, two), -1);  // function 15, whose length its frame tells
    EXPECT_EQ(errno, EMBXILFUN);
    // A function whose frame length only the silence after it tells.
    auto r = master->raw({0x01, 0x11});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.values[1], 0x91);
    EXPECT_EQ(r.values[2], 1);
    EXPECT_EQ(sim->reg(0xF00F), 5) << "a refused write changed a value";
}

TEST_F(Parameters, RequestsForAnotherSlaveGetNoAnswer)
{
    master->set_slave(2);
    auto r = master->read(0xF00A);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, ETIMEDOUT);
    master->set_slave(1);
    EXPECT_EQ(read1(0xF00A), 5000);
    const auto log = sim->request_log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].slave, 2);
    EXPECT_EQ(log[0].answer, "other slave");
    EXPECT_EQ(log[1].answer, "ok");
}

TEST_F(Parameters, RequestLogRecordsWhatWasAsked)
{
    master->read(0xF00A, 1);
    master->write(0x000F, 80);
    master->write(0xF00A, 1);
    master->read(0x1000, 3);
    const auto log = sim->request_log();
    ASSERT_EQ(log.size(), 4u);
    auto same = [](const SimRequest& r, uint8_t f, uint16_t a, uint16_t v, const char* answer) {
        return r.slave == 1 && r.function == f && r.address == a && r.value_or_quantity == v && r.answer == answer;
    };
    EXPECT_TRUE(same(log[0], 3, 0xF00A, 1, "ok"));
    EXPECT_TRUE(same(log[1], 6, 0x000F, 80, "ok"));
    EXPECT_TRUE(same(log[2], 6, 0xF00A, 1, "exception 3"));
    EXPECT_TRUE(same(log[3], 3, 0x1000, 3, "ok"));
    sim->clear_request_log();
    EXPECT_TRUE(sim->request_log().empty());
}

// A simulator that serves for hours keeps only its latest requests: the log holds the newest
// ones in order, the count goes on.
class ShortLog : public SimFixture {
protected:
    SimulatorOptions options() override
    {
        SimulatorOptions o = SimFixture::options();
        o.request_log_limit = 3;
        return o;
    }
};

TEST_F(ShortLog, KeepsTheLatestRequestsAndCountsThemAll)
{
    const uint16_t values[] = {121, 122, 123, 124, 125};
    for (uint16_t v : values)
        ASSERT_TRUE(master->write(0xF00F, v).ok);
    const auto log = sim->request_log();
    ASSERT_EQ(log.size(), 3u);
    for (size_t i = 0; i < log.size(); ++i)
        EXPECT_EQ(log[i].value_or_quantity, values[2 + i]) << i;
    EXPECT_EQ(sim->requests_received(), 5u);
    sim->clear_request_log();
    ASSERT_TRUE(master->write(0xF00F, 126).ok);
    ASSERT_EQ(sim->request_log().size(), 1u);
    EXPECT_EQ(sim->request_log()[0].value_or_quantity, 126);
    EXPECT_EQ(sim->requests_received(), 6u);
}

// Every parameter of every compiled-in model starts inside its own limits, so a drive
// read in full and written back is accepted value by value.
TEST(SimulatorDefaults, EveryModelsParametersStartWithinTheirLimits)
{
    for (ZOLT_data* model : all_catalogues()) {
        DriveSimulator sim({.model = model->ZOLT_model_name});
        for (const ZOLT_code& row : model->ZOLT_code) {
            if (row.FirstMenu)
                continue;
            const uint16_t addr = parameter_address(row.GroupAddr, row.SerialAddr);
            auto v = sim.reg(addr);
            ASSERT_TRUE(v) << model->ZOLT_model_name << " " << std::hex << addr;
            const int32_t value = row.Signed ? int32_t(int16_t(*v)) : int32_t(*v);
            if (!row.Opt.empty())
                continue;
            if (!min_reference(row.MinValue)) {
                EXPECT_GE(value, row.MinValue) << model->ZOLT_model_name << " " << std::hex << addr;
            }
            if (!max_reference(row.MaxValue)) {
                EXPECT_LE(value, row.MaxValue) << model->ZOLT_model_name << " " << std::hex << addr;
            }
        }
    }
}

} // namespace

namespace {

// Reads of several registers over a real model's run of consecutive parameters: each word is the
// register's own value, up to the block limit; above it the drive answers exception 3.
struct BlockLimitCase {
    int max_block;
};

class BlockLimit : public ::testing::TestWithParam<BlockLimitCase> {};

TEST_P(BlockLimit, ReadsUpToTheLimitAndRefusesMore)
{
    SimulatorOptions options;
    options.model = "EVRO";
    options.max_block = GetParam().max_block;
    DriveSimulator sim(options);
    const auto failed = sim.start();
    ASSERT_FALSE(failed) << *failed;
    RtuMaster master(sim.device_path());
    ASSERT_TRUE(master.connected());
    const int limit = GetParam().max_block;
    // The first run of limit + 1 consecutive parameter addresses in the catalogue.
    std::set<uint16_t> addresses;
    for (const ZOLT_code& row : find_model("EVRO")->ZOLT_code)
        if (!row.FirstMenu)
            addresses.insert(parameter_address(row));
    uint16_t start = 0;
    int run = 0;
    for (uint16_t a : addresses) {
        run = (run > 0 && a == start + run) ? run + 1 : 1;
        if (run == 1)
            start = a;
        if (run == limit + 1)
            break;
    }
    ASSERT_EQ(run, limit + 1) << "EVRO lacks a run of " << limit + 1 << " parameters";
    for (int k = 0; k < limit + 1; ++k)
        sim.set_reg(uint16_t(start + k), uint16_t(1000 + k));

    auto block = master.read(start, limit);
    ASSERT_TRUE(block.ok) << block.error;
    ASSERT_EQ(block.values.size(), size_t(limit));
    for (int k = 0; k < limit; ++k)
        EXPECT_EQ(block.values[size_t(k)], 1000 + k) << k;
    EXPECT_TRUE(master.read(start, limit + 1).is_exception(3));
    EXPECT_TRUE(master.read(start, 125).is_exception(3));
    EXPECT_EQ(master.read(uint16_t(start + limit)).values, (std::vector<uint16_t> {uint16_t(1000 + limit)}));
}

INSTANTIATE_TEST_SUITE_P(Limits, BlockLimit, ::testing::Values(BlockLimitCase {12}, BlockLimitCase {4}, BlockLimitCase {1}),
                         [](const auto& info) { return "max_" + std::to_string(info.param.max_block); });

} // namespace
