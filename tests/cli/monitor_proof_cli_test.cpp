// `zolt-cli monitor --csv` against a drive whose answers come twice while a request is lost: no
// cell holds another register's value. The fault slave gives every register a value of its own.
#include "zolt_cli.h"
#include "fault_slave.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

struct MonitorFault {
    const char* name;
    size_t duplicated_read;  // the read answered twice
    std::chrono::milliseconds gap;
};

void PrintTo(const MonitorFault& c, std::ostream* os) { *os << c.name; }

class MonitorUnderFaults : public ::testing::TestWithParam<MonitorFault> {};

// The run status and the fault code are lone registers (no listed neighbour), so their requests
// have the same length; the monitor registers go in one request of another length. A copy of the
// run status answer that arrives when the fault code's request was lost must not show as the
// fault code; a copy of the monitor block must not show at all.
TEST_P(MonitorUnderFaults, NoCellHoldsAnotherRegistersValue)
{
    const MonitorFault& c = GetParam();
    FaultSlave::Faults faults;
    faults.duplicate_read_number = c.duplicated_read;
    faults.duplicate_gap = c.gap;
    faults.lose_requests_while_pending = true;
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();

    const std::vector<uint16_t> registers {0x3000, 0x8000, 0x1001, 0x1002};
    const CliRun run = zolt_cli({"monitor", "--port", QString::fromStdString(slave.path()), "--model", "EVRO",
                                 "--items", "0x3000,0x8000,0x1001,0x1002", "--interval", "0", "--count", "8",
                                 "--csv"});
    const QStringList lines = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 9) << run.out.toStdString() << run.err.toStdString();
    size_t shown = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(',');
        ASSERT_EQ(cells.size(), 6) << lines[i].toStdString();
        for (size_t k = 0; k < registers.size(); ++k) {
            const QString cell = cells[int(k) + 2];
            if (cell.isEmpty())
                continue;
            ++shown;
            // 0x1001 and 0x1002 are EVRO monitors in hundredths: compare the raw word.
            const double scale = k >= 2 ? 100.0 : 1.0;
            EXPECT_EQ(std::lround(cell.toDouble() * scale), FaultSlave::register_value(registers[k]))
                << "register 0x" << std::hex << registers[k] << " in row " << std::dec << i << ": "
                << lines[i].toStdString();
        }
    }
    EXPECT_GT(shown, registers.size() * 4) << run.out.toStdString();
    EXPECT_GT(slave.lost_requests(), 0u) << "no request was lost: the case shows nothing";
}

INSTANTIATE_TEST_SUITE_P(Faults, MonitorUnderFaults, ::testing::Values(
    // The first cycle reads each lone register twice (nothing to compare with yet): read 7 is
    // the run status of the third cycle, read 4 the fault code's second read in the first.
    MonitorFault {"status_copy_20ms", 7, 20ms},
    MonitorFault {"status_copy_100ms", 7, 100ms},
    MonitorFault {"fault_code_copy_20ms", 4, 20ms},
    MonitorFault {"block_copy_20ms", 6, 20ms}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
