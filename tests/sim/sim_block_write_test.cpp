// Block writes (function 16) to the simulated drive over a real line: stored as single writes
// store them, refused with the exception a drive gives, and nothing of a refused block kept.
#include "sim_fixture.h"

#include "catalog/register_map.h"
#include "modbus/rtu_frame.h"

#include <map>

namespace {

using BlockWrites = SimFixture;

// The served catalogue's parameters with a value of their own, and what each holds now.
const std::vector<uint16_t> kParameters = {0xF001, 0xF002, 0xF003, 0xF00A, 0xF00C, 0xF00E, 0xF00F,
                                           0xF010, 0xF705, 0xF706, 0xF707, 0x1F00, 0x1F01, 0xA500};

// One block write and the outcome expected of it. The name also becomes part of the test's name,
// so it must be unique and hold only letters, digits and underscores.
struct BlockCase {
    const char* name;
    uint16_t address;
    std::vector<uint16_t> values;
    uint8_t exception;  // 0: written
};

// GoogleTest finds this through the argument's namespace, so it must stay in the same one as
// BlockCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class BlockWriteAnswers : public SimFixture, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockWriteAnswers, WritesEveryValueOrRefusesTheWholeBlock)
{
    const BlockCase& c = GetParam();
    // Read directly from the simulator and not over the line, so the request log below holds the
    // block write alone. The dereference needs every listed address to exist in the served
    // catalogue.
    std::map<uint16_t, uint16_t> before;
    for (uint16_t address : kParameters)
        before[address] = *sim->reg(address);

    errno = 0;
    const int written = modbus_write_registers(master->context(), c.address, int(c.values.size()), c.values.data());
    // Starts as a copy of the old values and changes only for an accepted block, so the one
    // comparison below also catches a refused block that was partly stored and a write that
    // touched a neighbour.
    std::map<uint16_t, uint16_t> expected = before;
    if (c.exception == 0) {
        EXPECT_EQ(written, int(c.values.size())) << "errno " << errno;
        for (size_t k = 0; k < c.values.size(); ++k) {
            const uint16_t address = uint16_t(c.address + k);
            const ZOLT_code* row = nullptr;
            // Finds the parameter behind the written address, which may be either of its two
            // forms: 0x0001 and 0xF001 name the same row. The expectation is kept under the
            // parameter address, because that is the form the snapshots use.
            for (const ZOLT_code& r : test_catalogue_with_limit_rows().ZOLT_code)
                if (!r.FirstMenu && (parameter_address(r) == address || ram_address(r.GroupAddr, r.SerialAddr) == address))
                    row = &r;
            ASSERT_NE(row, nullptr) << std::hex << address;
            expected[parameter_address(*row)] = c.values[k];
        }
    } else {
        EXPECT_EQ(written, -1);
        EXPECT_EQ(errno, MODBUS_ENOBASE + c.exception);
    }
    std::map<uint16_t, uint16_t> after;
    for (uint16_t address : kParameters)
        after[address] = *sim->reg(address);
    EXPECT_EQ(after, expected);
    const auto log = sim->request_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].function, 16);
    EXPECT_EQ(log[0].address, c.address);
    // For function 16 this field holds the number of registers, not a value.
    EXPECT_EQ(log[0].value_or_quantity, c.values.size());
    EXPECT_EQ(log[0].answer, c.exception ? "exception " + std::to_string(c.exception) : "ok");
}

// The refusals also show the order of the checks. Two values from 0xF003 run past the parameters
// and give exception 2, yet 13 values from 0xF002, which cross the same gap, give exception 3: the
// block size is judged before the addresses. In the case with {11, 4}, 11 is acceptable by itself,
// and 4 sets a bit above the two that the accepted value 3 uses.
INSTANTIATE_TEST_SUITE_P(Cases, BlockWriteAnswers, ::testing::Values(
    BlockCase {"two_options_at_the_parameter_address", 0xF001, {1, 2}, 0},
    BlockCase {"two_options_at_the_ram_address", 0x0001, {1, 1}, 0},
    BlockCase {"bits_digits_and_bits", 0xF705, {0x00A5, 11, 3}, 0},
    BlockCase {"one_register_without_ram_address", 0x1F00, {4321}, 0},
    BlockCase {"an_option_of_none_keeps_the_first_value_out_too", 0xF001, {1, 3}, 3},
    BlockCase {"a_bit_beyond_the_fields", 0xF706, {11, 4}, 3},
    BlockCase {"range_starts_before_the_parameters", 0xF000, {0, 0}, 2},
    BlockCase {"range_runs_past_the_parameters", 0xF003, {1, 50}, 2},
    BlockCase {"group_without_ram_address", 0x0F01, {1}, 2},
    BlockCase {"the_command_register_is_no_parameter", 0x2000, {1}, 2},
    BlockCase {"above_the_block_limit", 0xF002, std::vector<uint16_t>(13, 0), 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Frames libmodbus would not send: a quantity of 0, and a byte count that is not twice the
// quantity. The drive answers exception 3 and changes nothing.
TEST_F(BlockWrites, MalformedRequestsAnswerIllegalDataValue)
{
    // Each frame carries as many data bytes as its byte count announces, so it is complete on the
    // line and only its quantity disagrees: 2 registers need 4 bytes, not 3, and 1 register needs
    // 2, not 4.
    const std::vector<std::vector<uint8_t>> requests = {
        {0x01, 0x10, 0xF0, 0x02, 0x00, 0x00, 0x00},
        {0x01, 0x10, 0xF0, 0x02, 0x00, 0x02, 0x03, 0x00, 0x01, 0x02},
        {0x01, 0x10, 0xF0, 0x02, 0x00, 0x01, 0x04, 0x00, 0x01, 0x00, 0x02},
    };
    for (const auto& request : requests) {
        const MasterResult r = master->raw(request);
        // Here ok says only that an answer came. The exception is in its five bytes: slave,
        // function 16 with the top bit set (0x90), code and two of CRC.
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.values.size(), 5u);
        EXPECT_EQ(r.values[1], 0x90);
        EXPECT_EQ(r.values[2], rtu::IllegalDataValue);
    }
    EXPECT_EQ(sim->reg(0xF002), 0);
    EXPECT_EQ(sim->reg(0xF003), 0);
}

// The block limit counts for writes as for reads.
class SmallBlocks : public SimFixture {
protected:
    SimulatorOptions options() override
    {
        // Starts from the fixture's own options, so that the block limit is the only difference.
        SimulatorOptions o = SimFixture::options();
        o.max_block = 1;
        return o;
    }
};

TEST_F(SmallBlocks, BlockWritesAboveTheLimitAreRefused)
{
    const uint16_t two[] = {1, 1};
    errno = 0;
    EXPECT_EQ(modbus_write_registers(master->context(), 0xF002, 2, two), -1);
    EXPECT_EQ(errno, MODBUS_ENOBASE + rtu::IllegalDataValue);
    // Sends only the first element of the same array, so 0xF003 must still be 0 afterwards.
    EXPECT_EQ(modbus_write_registers(master->context(), 0xF002, 1, two), 1);
    EXPECT_EQ(sim->reg(0xF002), 1);
    EXPECT_EQ(sim->reg(0xF003), 0);
}

} // namespace
