// Reading fleet inventories: the files people write by hand or export from a spreadsheet, and
// the files that must be refused before any drive is touched.
#include "fleet/inventory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds CSV texts to read_inventory, which gives back either the full list of drives or a single
// InventoryError with a line number and a message. Accepted texts pass through drives_of and are
// compared as one string per drive, so a mismatch prints in readable form. Refused texts are
// checked for the line they blame and for a part of the message. The last tests cover the monitor
// items of a drive and a file that cannot be opened.
std::vector<InventoryDrive> drives_of(const std::string& text)
{
    const InventoryResult result = read_inventory(text);
    if (const auto* error = std::get_if<InventoryError>(&result)) {
        ADD_FAILURE() << error->text();
        return {};
    }
    return std::get<std::vector<InventoryDrive>>(result);
}

// Name, port, slave, model, line settings and line of a drive, compared as one text.
std::string drive_text(const InventoryDrive& d)
{
    return d.name + "|" + d.port + "|" + std::to_string(d.slave) + "|" + d.model + "|" + std::to_string(d.baud)
         + d.parity + std::to_string(d.data_bits) + std::to_string(d.stop_bits) + "@" + std::to_string(d.line);
}

TEST(Inventory, ReadsTheFilesPeopleWrite)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> drives;
    };
    const Case cases[] = {
        {"the four required columns; line settings take their defaults",
         "name,port,slave,model\npump-1,/dev/ttyUSB0,1,EVRO\npump-2,/dev/ttyUSB0,2,ARVO\n",
         {"pump-1|/dev/ttyUSB0|1|EVRO|9600N81@2", "pump-2|/dev/ttyUSB0|2|ARVO|9600N81@3"}},
        {"every column, in another order and case, CR LF line ends and no end after the last line",
         "Model,SLAVE,name,port,Stop_Bits,parity,data_bits,baud\r\nEVRO,247,a,ttyS1,2,e,7,19200\r\n"
         "DELMA,3,b,tcp://gw:1502,,,,",
         {"a|ttyS1|247|EVRO|19200E72@2", "b|tcp://gw:1502|3|DELMA|9600N81@3"}},
        {"quoted fields: commas and doubled quotes inside, blanks outside the quotes dropped",
         "name,port,slave,model\n\"Fan, \"\"north\"\"\",  tcp://10.0.0.20 ,\"3\", \"EVRO\"\n",
         {"Fan, \"north\"|tcp://10.0.0.20|3|EVRO|9600N81@2"}},
        {"comments and blank lines are skipped; lines keep their numbers",
         "# plant A\n\nname,port,slave,model\n  # hall 1\n\n   \npump,/dev/ttyS0,5,CIRRO\n# end\n",
         {"pump|/dev/ttyS0|5|CIRRO|9600N81@7"}},
        {"a spreadsheet export: byte order mark, spare empty columns, empty rows",
         "\xEF\xBB\xBFname,port,slave,model,,\r\n,,,,,\r\nx,/dev/ttyS0,1,BELTA,,\r\n,,,,,\r\n",
         {"x|/dev/ttyS0|1|BELTA|9600N81@3"}},
        {"old line ends (CR alone) count lines as well",
         "name,port,slave,model\r# a comment\r\rx,/dev/ttyS0,1,BELTA\ry,/dev/ttyS0,2,BELTA",
         {"x|/dev/ttyS0|1|BELTA|9600N81@4", "y|/dev/ttyS0|2|BELTA|9600N81@5"}},
        {"a '#' that does not start a line is text",
         "port,name,slave,model\n\"#7\",pump,1,EVRO\n", {"pump|#7|1|EVRO|9600N81@2"}},
        {"names in any script are one topic level each",
         "name,port,slave,model\nCafé ☕,/dev/ttyS0,1,EVRO\n泵 1,/dev/ttyS0,2,EVRO\n",
         {"Café ☕|/dev/ttyS0|1|EVRO|9600N81@2", "泵 1|/dev/ttyS0|2|EVRO|9600N81@3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> got;
        // On a read error drives_of returns an empty list, so the comparison below fails as well
        // instead of the test crashing.
        for (const InventoryDrive& d : drives_of(c.text))
            got.push_back(drive_text(d));
        EXPECT_EQ(got, c.drives);
    }
}

TEST(Inventory, RefusesWhatItCannotReadNamingTheLine)
{
    const std::string header = "name,port,slave,model\n";
    struct Case {
        std::string text;
        // 0 means the fault belongs to the whole text and not to one line, as when there is no
        // header or no drive.
        size_t line;
        const char* message;
    };
    const Case cases[] = {
        {"", 0, "no header line"},
        {"# only a comment\n\n", 0, "no header line"},
        {header + "# nothing else\n", 0, "no drive is listed"},
        {"name,port,slave\na,/dev/ttyS0,1\n", 1, "lacks the column 'model'"},
        {"name,port,slave,model,bud\n", 1, "unknown column 'bud'"},
        {"pump-1,/dev/ttyS0,1,EVRO\n", 1, "unknown column 'pump-1'"},
        {"name,port,slave,model,NAME\n", 1, "'name' is named twice"},
        {header + "a,,1,EVRO\n", 2, "no value for 'port'"},
        {header + "a,/dev/ttyS0,1\n", 2, "no value for 'model'"},
        {header + "a,/dev/ttyS0,1,EVRO,9600\n", 2, "5 fields, but the header names 4 columns"},
        {"name,port,slave,model,\na,/dev/ttyS0,1,EVRO,x\n", 2, "column 5, which the header does not name"},
        {header + "a,/dev/ttyS0,0,EVRO\n", 2, "slave must be 1 to 247, not '0'"},
        {header + "a,/dev/ttyS0,248,EVRO\n", 2, "slave must be 1 to 247, not '248'"},
        {header + "a,/dev/ttyS0,1.5,EVRO\n", 2, "slave must be 1 to 247, not '1.5'"},
        {header + "a,/dev/ttyS0,-1,EVRO\n", 2, "slave must be 1 to 247"},
        {header + "a,/dev/ttyS0,0x10,EVRO\n", 2, "slave must be 1 to 247"},
        {header + "a,/dev/ttyS0,1,evro\n", 2, "unknown model 'evro' (ARVO, BELTA, CIRRO, DELMA or EVRO)"},
        {header + "a,/dev/ttyS0,1,EVRO\n# b follows\nb,/dev/ttyS0,2,EVRO\na,/dev/ttyS1,1,EVRO\n", 5,
         "the name 'a' is taken by the drive on line 2"},
        {"name,port,slave,model,baud\na,/dev/ttyS0,1,EVRO,fast\n", 2, "baud must be 50 to 4000000, not 'fast'"},
        {"name,port,slave,model,baud\na,/dev/ttyS0,1,EVRO,49\n", 2, "baud must be 50 to 4000000"},
        {"name,port,slave,model,parity\na,/dev/ttyS0,1,EVRO,X\n", 2, "parity must be N, E or O, not 'X'"},
        {"name,port,slave,model,parity\na,/dev/ttyS0,1,EVRO,even\n", 2, "parity must be N, E or O"},
        {"name,port,slave,model,data_bits\na,/dev/ttyS0,1,EVRO,9\n", 2, "data_bits must be 5 to 8"},
        {"name,port,slave,model,stop_bits\na,/dev/ttyS0,1,EVRO,3\n", 2, "stop_bits must be 1 or 2"},
        {header + "a,tcp://gw:99999,1,EVRO\n", 2, "port 'tcp://gw:99999'"},
        {header + "a,\"/dev/tty\nS0\",1,EVRO\n", 2, "the port holds a control character"},
        {header + "a,tcp://,1,EVRO\n", 2, "port 'tcp://'"},
        // Names become folder names: nothing that leads out of the backup folder.
        {header + "..,/dev/ttyS0,1,EVRO\n", 2, "the name '..' cannot name a folder"},
        {header + ".,/dev/ttyS0,1,EVRO\n", 2, "the name '.' cannot name a folder"},
        {header + "../etc,/dev/ttyS0,1,EVRO\n", 2, "holds a path separator"},
        {header + "/tmp/x,/dev/ttyS0,1,EVRO\n", 2, "holds a path separator"},
        {header + "a\\b,/dev/ttyS0,1,EVRO\n", 2, "holds a path separator"},
        {header + "\"a\x01\",/dev/ttyS0,1,EVRO\n", 2, "holds a control character"},
        {header + "ok,/dev/ttyS0,1,EVRO\n\"two\nlines\",/dev/ttyS0,2,EVRO\n", 3, "holds a control character"},
        {header + "\"\",/dev/ttyS0,1,EVRO\n", 2, "no value for 'name'"},
        {header + std::string(256, 'n') + ",/dev/ttyS0,1,EVRO\n", 2, "longer than 255 bytes"},
        // Names become topic levels too: no wildcard, no level separator, UTF-8 only.
        {header + "pump+1,/dev/ttyS0,1,EVRO\n", 2, "the name 'pump+1' holds '+', which message-bus topics reserve"},
        {header + "ok,/dev/ttyS0,1,EVRO\n\"#2\",/dev/ttyS0,2,EVRO\n", 3, "holds '#'"},
        {header + "caf\xC3,/dev/ttyS0,1,EVRO\n", 2, "is not UTF-8 text"},
        {header + "caf\xC3\xA9\xA9,/dev/ttyS0,1,EVRO\n", 2, "is not UTF-8 text"},
        {header + "\xC0\xAF,/dev/ttyS0,1,EVRO\n", 2, "is not UTF-8 text"},      // '/' written long
        {header + "a\xED\xA0\x80,/dev/ttyS0,1,EVRO\n", 2, "is not UTF-8 text"},  // a surrogate
        {header + "a\xF4\x90\x80\x80,/dev/ttyS0,1,EVRO\n", 2, "is not UTF-8 text"},  // above U+10FFFF
        // Monitor items of the drive's model, at most six.
        {"name,port,slave,model,items\na,/dev/ttyS0,1,EVRO,Bus voltage;Flux capacitor\n", 2, "items: "},
        {"name,port,slave,model,items\na,/dev/ttyS0,1,EVRO,Bus voltage;\n", 2, "items: an empty item name"},
        {"name,port,slave,model,items\na,/dev/ttyS0,1,EVRO,0x1000;0x1001;0x1002;0x1003;0x1004;0x1005;0x1006\n", 2,
         "7 monitor items, at most 6"},
        // Quotes that do not close, or text after a closing quote.
        {header + "ok,/dev/ttyS0,1,EVRO\n\"open,/dev/ttyS0,2,EVRO\nc,/dev/ttyS0,3,EVRO\n", 3,
         "closing quote is missing"},
        {header + "\"ab\"c,/dev/ttyS0,1,EVRO\n", 2, "malformed quotes"},
    };
    for (const Case& c : cases) {
        // Many cases differ only in their text, so the text itself labels a failure.
        SCOPED_TRACE(c.text);
        const InventoryResult result = read_inventory(c.text);
        const auto* error = std::get_if<InventoryError>(&result);
        // Stops at the first text that is wrongly accepted, because there is no error to look
        // into.
        ASSERT_NE(error, nullptr) << "read without complaint";
        EXPECT_EQ(error->line, c.line) << error->text();
        // Only a part of the message has to match, so a case can quote just the words that tell
        // its fault from the others.
        EXPECT_NE(error->message.find(c.message), std::string::npos) << error->text();
    }
}

TEST(Inventory, ItemsAreTheMonitorItemsOfTheDrive)
{
    // Items are split at ';' and kept as written and in order, whether given by name or by number:
    // "0x1005" stays text. An empty field after the last comma means no items, not one empty item.
    const auto drives = drives_of("name,port,slave,model,items\n"
                                  "a,/dev/ttyS0,1,EVRO,Bus voltage;Running frequency;0x1005\n"
                                  "b,/dev/ttyS0,2,EVRO,\n");
    // Must hold before the indexing below, as drives_of returns an empty list when the text is
    // refused.
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0].items, (std::vector<std::string> {"Bus voltage", "Running frequency", "0x1005"}));
    EXPECT_TRUE(drives[1].items.empty());
}

TEST(Inventory, AFileThatCannotBeReadIsAnErrorOfTheWholeFile)
{
    // The folder does not exist either, so opening fails whatever rights the test runs with.
    const InventoryResult result = read_inventory_file("/nonexistent/inventory.csv");
    const auto* error = std::get_if<InventoryError>(&result);
    ASSERT_NE(error, nullptr);
    // No line was read, so the error carries 0, as for a text without a header.
    EXPECT_EQ(error->line, 0u);
    // rfind with position 0 matches only at the start, so this asks that the text begins with
    // these words. That also shows no line number is put in front of them, and what follows the
    // path is left open.
    EXPECT_EQ(error->text().rfind("cannot read '/nonexistent/inventory.csv'", 0), 0u) << error->text();
}

} // namespace
