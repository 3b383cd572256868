// UpLoad in block writes: runs written with one request each and read back, against the drive
// simulator and against a fault slave that refuses block writes, echoes them wrongly, keeps
// another value than it was given, or falls silent.
#include "test_catalogue.h"
#include "fault_slave.h"
#include "simulated_drive.h"

#include "base/diag.h"
#include "params/transfer_report.h"
#include "params/transfers.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct UpLoadRequest {
    uint8_t function;
    uint16_t address;
    uint16_t value_or_quantity;
    bool operator==(const UpLoadRequest&) const = default;
};
void PrintTo(const UpLoadRequest& a, std::ostream* os)
{
    *os << int(a.function) << " " << std::hex << a.address << std::dec << " " << a.value_or_quantity;
}

// Every fixture parameter a value of its own that the simulated drive accepts.
const std::map<std::pair<uint16_t, uint16_t>, uint16_t> kValues = {
    {{0xF0, 0x01}, 1},    {{0xF0, 0x02}, 2},      {{0xF0, 0x0A}, 6001}, {{0xF0, 0x0C}, 5002},
    {{0xF0, 0x0F}, 43},   {{0xF0, 0x10}, 0xFFF6}, {{0x1F, 0x00}, 4321}, {{0x1F, 0x01}, 1},
    {{0xA5, 0x00}, 1207}, {{0xF7, 0x05}, 0x00A5}, {{0xF7, 0x06}, 11}};

void give_every_row_its_value()
{
    activate_test_catalogue();
    for (const auto& [code, value] : kValues)
        set_row_value(code.first, code.second, value);
}

UploadOptions blocks_of(int size, bool eeprom = false)
{
    UploadOptions options;
    options.block_size = size;
    options.eeprom = eeprom;
    return options;
}

std::span<ZOLT_code> fixture_rows() { return ZOLT_data_main.ZOLT_code; }

struct SimCase {
    const char* name;
    bool eeprom;
    std::vector<UpLoadRequest> expected;
};

void PrintTo(const SimCase& c, std::ostream* os) { *os << c.name; }

class BlockUpLoadToTheSimulator : public ::testing::TestWithParam<SimCase> {};

// Runs of consecutive addresses go out as one block write each and are read back; a row alone
// goes out as a single write. The drive then holds every value and the rows know it.
TEST_P(BlockUpLoadToTheSimulator, WritesRunsReadsThemBackAndConfirmsEveryRow)
{
    give_every_row_its_value();
    SimulatedDrive drive(serving_active_catalogue());
    ASSERT_TRUE(drive.ok());
    drive.sim().clear_request_log();
    const TransferSummary summary = upload_parameters(fixture_rows(), drive.connection().get(), 1, blocks_of(12, GetParam().eeprom));

    std::vector<UpLoadRequest> asked;
    for (const SimRequest& r : drive.sim().request_log()) {
        EXPECT_EQ(r.answer, "ok");
        asked.push_back({r.function, r.address, r.value_or_quantity});
    }
    EXPECT_EQ(asked, GetParam().expected);
    for (const auto& [code, value] : kValues) {
        const ZOLT_code& row = row_at(code.first, code.second);
        const bool written = GetParam().eeprom || code.first != 0x1F;
        if (written) {
            EXPECT_EQ(drive.sim().reg(parameter_address(row)), value) << row.Name;
        }
        EXPECT_EQ(row.DriveValueKnown, written) << row.Name;
        EXPECT_EQ(row.DriveValue, written ? value : 0) << row.Name;
    }
    EXPECT_TRUE(summary.complete());
    EXPECT_EQ(summary.requests, asked.size());
    EXPECT_EQ(summary.blocks_refused, 0u);
    EXPECT_EQ(transfer_summary_text("UpLoad", summary),
              GetParam().eeprom ? "UpLoad: 11 parameters written."
                                : "UpLoad: 9 parameters written, 2 without RAM address skipped.");
}

INSTANTIATE_TEST_SUITE_P(Addresses, BlockUpLoadToTheSimulator, ::testing::Values(
    SimCase {"ram", false, {{16, 0x0001, 2}, {3, 0x0001, 2}, {6, 0x000A, 6001}, {6, 0x000C, 5002}, {16, 0x000F, 2},
                            {3, 0x000F, 2}, {6, 0x4500, 1207}, {16, 0x0705, 2}, {3, 0x0705, 2}}},
    SimCase {"eeprom", true, {{16, 0xF001, 2}, {3, 0xF001, 2}, {6, 0xF00A, 6001}, {6, 0xF00C, 5002}, {16, 0xF00F, 2},
                              {3, 0xF00F, 2}, {16, 0x1F00, 2}, {3, 0x1F00, 2}, {6, 0xA500, 1207}, {16, 0xF705, 2},
                              {3, 0xF705, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Changed only: runs are planned over the rows that differ from the drive, so an unchanged row
// between two changed ones splits them.
TEST(BlockUpLoad, ChangedOnlyWritesRunsOfTheChangedRowsOnly)
{
    give_every_row_its_value();
    SimulatedDrive drive(serving_active_catalogue());
    ASSERT_TRUE(drive.ok());
    for (const auto& [code, value] : kValues)
        drive.sim().set_reg(parameter_address(code.first, code.second), value);
    ASSERT_TRUE(download_parameters(fixture_rows(), drive.connection().get(), 1, {}, 12).complete());
    set_row_value(0xF0, 0x01, 0);
    set_row_value(0xF0, 0x02, 1);
    set_row_value(0xF0, 0x10, 20);
    set_row_value(0xF7, 0x05, 0x005A);
    set_row_value(0xF7, 0x06, 10);
    drive.sim().clear_request_log();

    UploadOptions options = blocks_of(12, true);
    options.changed_only = true;
    const TransferSummary summary = upload_parameters(fixture_rows(), drive.connection().get(), 1, options);
    std::vector<UpLoadRequest> asked;
    for (const SimRequest& r : drive.sim().request_log())
        asked.push_back({r.function, r.address, r.value_or_quantity});
    EXPECT_EQ(asked, (std::vector<UpLoadRequest> {{16, 0xF001, 2}, {3, 0xF001, 2}, {6, 0xF010, 20}, {16, 0xF705, 2},
                                          {3, 0xF705, 2}}));
    EXPECT_EQ(summary.unchanged, 6u);
    EXPECT_TRUE(summary.complete());
    EXPECT_EQ(drive.sim().reg(0xF002), 1);
    EXPECT_EQ(drive.sim().reg(0xF706), 10);
    EXPECT_EQ(row_at(0xF7, 0x05).DriveValue, 0x005A);
}

// The fault slave's requests as (function, address), a read asked again right after itself to
// confirm its answer on an unsure line counted once.
std::vector<std::pair<uint8_t, uint16_t>> requests_of(const FaultSlave& slave)
{
    std::vector<std::pair<uint8_t, uint16_t>> out;
    for (const auto& request : slave.requests())
        if (out.empty() || request.first != 3 || out.back() != request)
            out.push_back(request);
    return out;
}

std::shared_ptr<ModbusConnection> open_fault_link(const FaultSlave& slave)
{
    auto link = std::make_shared<ModbusConnection>(Modbusinis {slave.path(), 9600, 8, std::string("N"), 1, 1});
    if (auto error = link->open())
        ADD_FAILURE() << error->text;
    return link;
}

// The drive holds every value of the rows (at their RAM addresses) and every row knows it.
void expect_every_ram_value_written(const FaultSlave& slave)
{
    const auto written = slave.written();
    for (const auto& [code, value] : kValues) {
        const auto ram = ram_address(code.first, code.second);
        if (!ram)
            continue;
        const auto it = written.find(*ram);
        ASSERT_NE(it, written.end()) << std::hex << *ram;
        EXPECT_EQ(it->second, value) << std::hex << *ram;
        EXPECT_TRUE(row_at(code.first, code.second).DriveValueKnown) << std::hex << *ram;
    }
}

struct Refusal {
    const char* name;
    uint8_t code;  // exception code, 0: no answer
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class RefusedBlockWrites : public ::testing::TestWithParam<Refusal> {};

const Refusal kRefusals[] = {{"illegal_function", 1}, {"illegal_address", 2}, {"illegal_value", 3}, {"no_answer", 0}};

// One refused run is written again one register at a time; the runs after it go as blocks again.
TEST_P(RefusedBlockWrites, ARefusedRunIsWrittenOneByOne)
{
    give_every_row_its_value();
    FaultSlave::Faults faults;
    faults.block_write_refusal = GetParam().code;
    faults.block_write_refused_at = {0x0001};
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    auto link = open_fault_link(slave);
    diag::Capture capture;
    const TransferSummary summary = upload_parameters(fixture_rows(), link.get(), 1, blocks_of(12));
    EXPECT_EQ(requests_of(slave), (std::vector<std::pair<uint8_t, uint16_t>> {
                                      {16, 0x0001}, {6, 0x0001}, {6, 0x0002}, {6, 0x000A}, {6, 0x000C}, {16, 0x000F},
                                      {3, 0x000F}, {6, 0x4500}, {16, 0x0705}, {3, 0x0705}}));
    expect_every_ram_value_written(slave);
    EXPECT_TRUE(summary.complete());
    EXPECT_EQ(summary.blocks_refused, 1u);
    EXPECT_FALSE(summary.blocks_abandoned);
    EXPECT_EQ(capture.count_logs_containing("P0.01 to P0.02: block write of 2 registers refused"), 1u);
    EXPECT_EQ(transfer_summary_text("UpLoad", summary),
              "UpLoad: 9 parameters written, 2 without RAM address skipped. 1 block write was refused and written one "
              "parameter at a time.");
}

// After two refused runs in a row the rest of the transfer goes one register at a time.
TEST_P(RefusedBlockWrites, TwoRefusedRunsInARowTurnTheRestToSingleWrites)
{
    give_every_row_its_value();
    FaultSlave::Faults faults;
    faults.block_write_refusal = GetParam().code;
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    auto link = open_fault_link(slave);
    const TransferSummary summary = upload_parameters(fixture_rows(), link.get(), 1, blocks_of(12));
    EXPECT_EQ(requests_of(slave), (std::vector<std::pair<uint8_t, uint16_t>> {
                                      {16, 0x0001}, {6, 0x0001}, {6, 0x0002}, {6, 0x000A}, {6, 0x000C}, {16, 0x000F},
                                      {6, 0x000F}, {6, 0x0010}, {6, 0x4500}, {6, 0x0705}, {6, 0x0706}}));
    expect_every_ram_value_written(slave);
    EXPECT_TRUE(summary.complete());
    EXPECT_EQ(summary.blocks_refused, 2u);
    EXPECT_TRUE(summary.blocks_abandoned);
    EXPECT_EQ(transfer_summary_text("UpLoad", summary),
              "UpLoad: 9 parameters written, 2 without RAM address skipped. The drive refused block writes: the rest "
              "was written one parameter at a time.");
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedBlockWrites, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A block write whose echo does not fit is not taken as done: the run is written again one by one.
TEST(BlockUpLoad, ARunWhoseEchoDoesNotFitIsWrittenAgainOneByOne)
{
    give_every_row_its_value();
    FaultSlave::Faults faults;
    faults.bad_echo_quantity_at = 0x000F;
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    auto link = open_fault_link(slave);
    const TransferSummary summary = upload_parameters(fixture_rows(), link.get(), 1, blocks_of(12));
    const auto asked = requests_of(slave);
    const auto at = std::find(asked.begin(), asked.end(), std::make_pair(uint8_t(16), uint16_t(0x000F)));
    ASSERT_NE(at, asked.end());
    ASSERT_GE(asked.end() - at, 3);
    EXPECT_EQ(at[1], std::make_pair(uint8_t(6), uint16_t(0x000F)));
    EXPECT_EQ(at[2], std::make_pair(uint8_t(6), uint16_t(0x0010)));
    expect_every_ram_value_written(slave);
    EXPECT_TRUE(summary.complete());
    EXPECT_EQ(summary.blocks_refused, 1u);
}

// A row that reads back another value than was written failed, as a refused single write does;
// the rest of its run is confirmed, and the run is not written again. The drive's value of the
// failed row is the one read back. A password row's values stay out of the log.
struct Mismatch {
    const char* name;
    bool eeprom;
    uint16_t group, serial, stored_at;
    const char* log;
    const char* report;
};

void PrintTo(const Mismatch& m, std::ostream* os) { *os << m.name; }

class ReadBackMismatch : public ::testing::TestWithParam<Mismatch> {};

TEST_P(ReadBackMismatch, TheRowFailsAndTheRestOfItsRunIsConfirmed)
{
    const Mismatch& m = GetParam();
    give_every_row_its_value();
    FaultSlave::Faults faults;
    faults.stores_other_value_at = m.stored_at;
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    auto link = open_fault_link(slave);
    diag::Capture capture;
    const TransferSummary summary = upload_parameters(fixture_rows(), link.get(), 1, blocks_of(12, m.eeprom));

    const size_t index = size_t(row_index(m.group, m.serial));
    EXPECT_EQ(summary.failed_rows, std::vector<size_t> {index});
    EXPECT_EQ(summary.blocks_refused, 0u);
    EXPECT_TRUE(capture.has_log(m.log)) << m.log;
    EXPECT_EQ(transfer_report("UpLoad", summary, fixture_rows()), m.report);
    const uint16_t value = kValues.at({m.group, m.serial});
    EXPECT_TRUE(fixture_rows()[index].DriveValueKnown);
    EXPECT_EQ(fixture_rows()[index].DriveValue, uint16_t(value + 1));
    const ZOLT_code& neighbour = fixture_rows()[index + 1];
    EXPECT_TRUE(neighbour.DriveValueKnown);
    EXPECT_EQ(neighbour.DriveValue, neighbour.CurrentValue);
    for (const auto& request : slave.requests()) {
        const bool in_the_run = request.second == m.stored_at || request.second == m.stored_at + 1;
        EXPECT_FALSE(request.first == 6 && in_the_run) << "the run was written again, at " << std::hex << request.second;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadBackMismatch, ::testing::Values(
    Mismatch {"ram", false, 0xF0, 0x0F, 0x000F, "P0.15 not written: the drive reads back 44 after the block write of 43",
              "UpLoad: 8 written, 1 failed (P0.15)"},
    Mismatch {"password", true, 0x1F, 0x00, 0x1F00,
              "PP.00 not written: the drive reads back another value after the block write",
              "UpLoad: 10 written, 1 failed (PP.00)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A drive that falls silent: block writes, their read-backs and the single writes after a refused
// run all count toward the stop, which keeps what was done and says where.
TEST(BlockUpLoad, ADeadDriveStopsTheBlockUpLoad)
{
    give_every_row_its_value();
    FaultSlave::Faults faults;
    faults.silent_after = 2;  // the first run's write and read-back
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    auto link = open_fault_link(slave);
    const TransferSummary summary = upload_parameters(fixture_rows(), link.get(), 1, blocks_of(12));
    EXPECT_EQ(slave.requests().size(), 2u + kDeadDriveLimit);
    EXPECT_EQ(summary.stopped_at, "P0.10");
    EXPECT_TRUE(row_at(0xF0, 0x02).DriveValueKnown);
    EXPECT_FALSE(row_at(0xF0, 0x0A).DriveValueKnown);
    EXPECT_EQ(transfer_report("UpLoad", summary, fixture_rows()),
              "UpLoad: 2 written, 4 failed (P0.10 P0.12 P0.15 P0.16)\n"
              "Stopped: the drive stopped answering at P0.10; 3 rows were not reached.");
}

} // namespace
