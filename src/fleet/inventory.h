// The inventory of a fleet backup: a CSV file with one drive a line, written by hand or exported
// from a spreadsheet.
//
//   name,port,slave,model,baud,parity,data_bits,stop_bits
//   # hall 1, line A
//   pump-1,/dev/ttyUSB0,1,EVRO,19200,E,8,1
//   "Fan, north",tcp://10.0.0.20:502,3,ARVO
//
// The header names the columns, in any order and any case: name, port, slave and model are
// required; baud, parity, data_bits and stop_bits may follow (an empty cell or a missing column
// gives 9600, N, 8 and 1; over Modbus TCP they are ignored), and items: the monitor items that
// `zolt-cli serve` publishes for the drive, up to six separated by ';' ("Bus voltage;0x1003"),
// the model's first six monitor entries when empty. Plain C++.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct InventoryDrive {
    std::string name;   // also the name of the drive's folder in the backup
    std::string port;   // serial device, or tcp://HOST[:PORT]
    int slave = 1;
    std::string model;  // a model of the registry, as it names it
    int baud = 9600;
    char parity = 'N';
    int data_bits = 8;
    int stop_bits = 1;
    std::vector<std::string> items;  // monitor items as the inventory names them; empty: the model's
    size_t line = 0;    // the inventory line where the drive is listed
};

struct InventoryError {
    size_t line = 0;  // 0: the file as a whole
    std::string message;
    // "line 7: slave must be 1 to 247, not '300'", or the message alone for the file as a whole.
    std::string text() const;
};

using InventoryResult = std::variant<std::vector<InventoryDrive>, InventoryError>;

// The drives the inventory text lists, in its order, or the first thing wrong with it: a header
// without a required column, an unknown or repeated column, a missing value, a slave that is not
// 1..247, an unknown model, a bad line setting or tcp:// port, two drives with one name, a name
// that cannot be a folder name or a topic level, an unknown monitor item or more than six, or a
// file that lists no drive.
InventoryResult read_inventory(std::string_view text);

// The same for a file; a file that cannot be read, or is longer than kInventoryReadLimit bytes,
// is an error of the file as a whole.
inline constexpr size_t kInventoryReadLimit = 1 << 20;
InventoryResult read_inventory_file(const std::string& path);

// Why a drive name cannot name its folder inside the backup folder, or nothing when it can:
// names that are empty, "." or "..", hold a path separator or a control character, or are longer
// than a file name may be, could write outside the backup folder or nowhere at all.
std::optional<std::string> folder_name_problem(std::string_view name);

// Why a drive name cannot be one level of a message-bus topic ("zolt/NAME/state"), or nothing
// when it can: '+' and '#' are the subscribers' wildcards, '/' separates levels, and a topic
// is UTF-8 without control characters.
std::optional<std::string> topic_level_problem(std::string_view name);

// At most this many monitor items a drive's `items` names.
inline constexpr size_t kInventoryItemsLimit = 6;
