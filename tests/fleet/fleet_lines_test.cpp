// Grouping an inventory's drives into lines: one connection per serial device or TCP host and port.
#include "fleet/fleet_lines.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how drives read from inventory text are grouped into shared connections. Each case goes
// through read_inventory first, so ports and settings arrive in the form the real reader gives
// them, and then through group_into_lines, which returns either the lines or an InventoryError.
// One test compares the grouping and the settings each line takes over; the other checks the
// refusals and the file line they name. A text that cannot be read marks the test as failed and
// yields no drives.
std::vector<InventoryDrive> lines_test_drives(const std::string& text)
{
    InventoryResult result = read_inventory(text);
    if (const auto* error = std::get_if<InventoryError>(&result)) {
        ADD_FAILURE() << error->text();
        return {};
    }
    return std::get<std::vector<InventoryDrive>>(std::move(result));
}

// The lines as the drives' names: "a b|c" is one line of a and b, and one of c.
std::string line_names(const std::vector<FleetLine>& lines, const std::vector<InventoryDrive>& drives)
{
    // A line holds indexes into the drive list, so the list passed here must be the same one, in
    // the same order, that was grouped.
    std::string text;
    for (const FleetLine& line : lines) {
        if (!text.empty())
            text += '|';
        for (size_t k = 0; k < line.drives.size(); ++k)
            text += (k ? " " : "") + drives[line.drives[k]].name;
    }
    return text;
}

TEST(FleetLines, DrivesOnOneDeviceOrOneHostAndPortShareALine)
{
    QTemporaryDir dir;
    const QString device = dir.filePath("ttyFAKE0");
    {
        // An ordinary file plays the serial device, so the link below has a target to resolve to
        // without hardware. The inner scope closes it before use.
        QFile f(device);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString link = dir.filePath("rs485-hall");
    ASSERT_TRUE(QFile::link(device, link));
    // data_bits and stop_bits are not among the columns, so each drive takes 8 and 1.
    const std::string header = "name,port,slave,model,baud,parity\n";
    struct Case {
        const char* what;
        std::string rows;
        const char* lines;
    };
    const Case cases[] = {
        {"one gateway named three ways, another port on it, another host",
         "a,tcp://gw,1,EVRO,,\nb,tcp://GW:502,2,EVRO,19200,E\nc,tcp://gw:1502,1,EVRO,,\nd,tcp://gw:502,3,EVRO,,\n"
         "e,tcp://10.0.0.7,1,EVRO,,\n",
         "a b d|c|e"},
        {"a serial device and a link to it; a device name with and without /dev/",
         "a," + device.toStdString() + ",1,EVRO,,\nb,ttyS7,1,EVRO,,\nc," + link.toStdString()
             + ",2,EVRO,,\nd,/dev/ttyS7,2,EVRO,,\n",
         "a c|b d"},
        {"a serial port and a TCP port are never one line", "a,ttyS7,1,EVRO,,\nb,tcp://ttyS7,2,EVRO,,\n", "a|b"},
        // localhost resolves to 127.0.0.1 (and maybe ::1): one gateway, whatever the spelling.
        {"one loopback gateway by name and by address, with and without the default port",
         "a,tcp://127.0.0.1:1502,1,EVRO,,\nb,tcp://localhost:1502,2,EVRO,,\nc,tcp://LocalHost:1503,1,EVRO,,\n"
         "d,tcp://127.0.0.1,1,EVRO,,\ne,tcp://localhost:502,2,EVRO,,\nf,tcp://127.0.0.2:1502,3,EVRO,,\n",
         "a b|c|d e|f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<InventoryDrive> drives = lines_test_drives(header + c.rows);
        const auto grouped = group_into_lines(drives);
        const auto* lines = std::get_if<std::vector<FleetLine>>(&grouped);
        ASSERT_NE(lines, nullptr) << std::get<InventoryError>(grouped).text();
        EXPECT_EQ(line_names(*lines, drives), c.lines);
        for (const FleetLine& line : *lines) {
            const InventoryDrive& first = drives[line.drives.front()];
            EXPECT_EQ(line.settings.Address, first.port);
            EXPECT_EQ(line.settings.BaudRate, first.baud);
            EXPECT_EQ(line.settings.Parity, std::string(1, first.parity));
        }
    }
}

TEST(FleetLines, RefusesALineWithTwoSettingsOrOneAddressTwice)
{
    const std::string header = "name,port,slave,model,baud,parity\n";
    struct Case {
        std::string rows;
        size_t line;
        const char* message;
    };
    const Case cases[] = {
        {"a,ttyS7,1,EVRO,9600,N\nb,/dev/ttyS7,2,EVRO,19200,N\n", 3,
         "'b' is set to 19200 baud 8N1 on the line of 'a' (line 2), which is set to 9600 baud 8N1"},
        {"a,ttyS7,1,EVRO,,\nb,ttyS8,1,EVRO,,\nc,ttyS7,2,EVRO,,E\n", 4, "set to 9600 baud 8E1 on the line of 'a'"},
        {"a,ttyS7,4,EVRO,,\nb,ttyS7,4,ARVO,,\n", 3, "'b' has slave 4, as 'a' on line 2 on the same line has"},
        {"a,tcp://gw,4,EVRO,,\nb,tcp://gw:502,4,EVRO,,\n", 3, "'b' has slave 4"},
        {"a,tcp://127.0.0.1:1502,4,EVRO,,\nb,tcp://localhost:1502,4,EVRO,,\n", 3, "'b' has slave 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const auto grouped = group_into_lines(lines_test_drives(header + c.rows));
        const auto* error = std::get_if<InventoryError>(&grouped);
        // Must stop the test here, since the next checks read through the pointer.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->line, c.line) << error->text();
        EXPECT_NE(error->message.find(c.message), std::string::npos) << error->text();
    }
}

} // namespace
