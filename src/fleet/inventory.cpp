/*
 * Turns the CSV text of an inventory into a list of drives, or into the first error met and the
 * line it stands on. read_inventory_file reads a bounded amount and hands it to read_inventory,
 * which splits it into records, lets read_header map the columns once and runs read_drive over the
 * later records in order. An error travels as the other alternative of a variant and ends the
 * reading at once, so a caller gets the whole list or none of it. The two name checks return
 * phrases that read_drive appends to "the name '...'".
 */
#include "fleet/inventory.h"

#include "catalog/model_registry.h"
#include "fleet/csv_records.h"
#include "link/tcp_endpoint.h"
#include "trend/monitor_items.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <map>

namespace {

// The values index both kColumnNames and ColumnPlaces::at, so the order here and in kColumnNames
// must stay the same. Count is the size of those arrays, not a column.
enum class InventoryColumn { Name, Port, Slave, Model, Baud, Parity, DataBits, StopBits, Items, Count };

constexpr std::array<std::string_view, size_t(InventoryColumn::Count)> kColumnNames {
    "name", "port", "slave", "model", "baud", "parity", "data_bits", "stop_bits", "items"};
// The checks for required columns loop over indexes 0 to 3, so these four must stay first in the
// enum and in the names.
constexpr size_t kRequiredColumns = 4;  // name, port, slave, model

std::string inventory_lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Where each column is in a record: its field index, or none for a column the header lacks.
struct ColumnPlaces {
    std::array<std::optional<size_t>, size_t(InventoryColumn::Count)> at;
    // Counts the unnamed fields too, so a record may be as wide as the header line itself.
    size_t header_fields = 0;
    std::vector<size_t> unnamed;  // header fields left empty (a spreadsheet's spare columns)
};

// Maps each known column to its field index, whatever the order: "model,Name,SLAVE,port" gives
// Model 0, Name 1, Slave 2 and Port 3. Optional columns that the header lacks keep an empty place,
// which read_drive later reads as an empty cell.
std::variant<ColumnPlaces, InventoryError> read_header(const CsvRecord& header)
{
    ColumnPlaces places;
    places.header_fields = header.fields.size();
    for (size_t i = 0; i < header.fields.size(); ++i) {
        const std::string name = inventory_lower(header.fields[i]);
        if (name.empty()) {
            // Remembered rather than refused, so that read_drive can accept the column while its
            // cells are empty and object once one holds a value.
            places.unnamed.push_back(i);
            continue;
        }
        const auto known = std::find(kColumnNames.begin(), kColumnNames.end(), name);
        if (known == kColumnNames.end())
            return InventoryError {header.line, "unknown column '" + header.fields[i]
                                                    + "' (the first line is the header: name,port,slave,model and "
                                                      "optionally baud,parity,data_bits,stop_bits,items)"};
        // The distance from the start of kColumnNames is the enum value of the column.
        auto& place = places.at[size_t(known - kColumnNames.begin())];
        if (place)
            return InventoryError {header.line, "the column '" + name + "' is named twice"};
        place = i;
    }
    for (size_t c = 0; c < kRequiredColumns; ++c)
        if (!places.at[c])
            return InventoryError {header.line, "the header lacks the column '" + std::string(kColumnNames[c])
                                                    + "' (it needs name, port, slave and model)"};
    return places;
}

// A whole decimal number from lo to hi, nothing else.
std::optional<int> inventory_number(const std::string& text, int lo, int hi)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "12a" fails on end. A leading
    // space or plus sign and a number too large for int fail on error, while "-5" parses and is
    // left to the range check. Leading zeros pass: "007" is 7.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
        return std::nullopt;
    return value;
}

// The items cell ("Bus voltage;0x1003") into drive.items, each a monitor item of the drive's
// model; what is wrong otherwise.
std::optional<std::string> read_items(const std::string& cell, InventoryDrive& drive)
{
    if (cell.empty())
        return std::nullopt;
    // The dereference relies on read_drive having found this model in the registry before it calls
    // here.
    const ZOLT_data& model = *find_model(drive.model);
    size_t from = 0;
    while (true) {
        // After the last separator find gives npos, which min turns into the cell's size. For "Bus
        // voltage;0x1003" end is 11, then from is 12 and end is 18, the size, which ends the loop.
        const size_t end = std::min(cell.find(';', from), cell.size());
        std::string error;
        if (!find_monitor_item(model, std::string_view(cell).substr(from, end - from), error))
            return "items: " + error;
        // Kept as typed, not as the monitor item that was found.
        drive.items.push_back(cell.substr(from, end - from));
        if (end == cell.size())
            break;
        from = end + 1;
    }
    // Counted after the loop, so the message can give the full number, and an unknown item is
    // reported ahead of too many.
    if (drive.items.size() > kInventoryItemsLimit)
        return "items names " + std::to_string(drive.items.size()) + " monitor items, at most "
               + std::to_string(kInventoryItemsLimit) + " are published";
    return std::nullopt;
}

// The drive a record lists, or what is wrong with it.
std::variant<InventoryDrive, InventoryError> read_drive(const CsvRecord& record, const ColumnPlaces& places)
{
    const size_t line = record.line;
    auto fail = [line](std::string message) { return InventoryError {line, std::move(message)}; };
    // An unquoted comma inside a value splits it and shifts the cells after it. The extra field is
    // what shows this when the record is otherwise full.
    if (record.fields.size() > places.header_fields)
        return fail(std::to_string(record.fields.size()) + " fields, but the header names "
                    + std::to_string(places.header_fields) + " columns (a value with a comma must be quoted)");
    for (size_t i : places.unnamed)
        if (i < record.fields.size() && !record.fields[i].empty())
            return fail("a value in column " + std::to_string(i + 1) + ", which the header does not name");
    auto cell = [&](InventoryColumn c) -> std::string {
        const auto& at = places.at[size_t(c)];
        // A record may be shorter than the header: the cells it leaves out read as empty, just
        // like those of a column the header lacks.
        return at && *at < record.fields.size() ? record.fields[*at] : std::string();
    };
    for (size_t c = 0; c < kRequiredColumns; ++c)
        if (cell(InventoryColumn(c)).empty())
            return fail("no value for '" + std::string(kColumnNames[c]) + "'");

    InventoryDrive drive;
    drive.line = line;
    drive.name = cell(InventoryColumn::Name);
    // The folder check comes first, so "a/b" is reported for its path separator and not for the
    // topic level.
    if (auto problem = folder_name_problem(drive.name))
        return fail("the name '" + drive.name + "' " + *problem);
    if (auto problem = topic_level_problem(drive.name))
        return fail("the name '" + drive.name + "' " + *problem);
    drive.port = cell(InventoryColumn::Port);
    if (std::any_of(drive.port.begin(), drive.port.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
        return fail("the port holds a control character");
    // Only a TCP name is parsed here. Other text is taken as a serial device name without looking
    // whether the device exists.
    if (is_tcp_port_name(drive.port)) {
        const auto endpoint = parse_tcp_endpoint(drive.port);
        if (const auto* why = std::get_if<std::string>(&endpoint))
            return fail("port '" + drive.port + "': " + *why);
    }
    const std::string slave = cell(InventoryColumn::Slave);
    const auto slave_number = inventory_number(slave, 1, 247);
    if (!slave_number)
        return fail("slave must be 1 to 247, not '" + slave + "'");
    drive.slave = *slave_number;
    drive.model = cell(InventoryColumn::Model);
    // Must come before read_items, which looks the model up again and uses the result unchecked.
    if (!find_model(drive.model))
        return fail("unknown model '" + drive.model + "' (" + model_names_text() + ")");

    struct Setting {
        InventoryColumn column;
        int lo, hi;
        int* out;
        const char* rule;
    };
    // Each row ties a column to its range, to the field of drive it fills and to the rule quoted
    // in the error. The pointers lead into the local drive, so the table must not outlive it.
    for (const Setting& s : {Setting {InventoryColumn::Baud, 50, 4000000, &drive.baud, "baud must be 50 to 4000000"},
                             Setting {InventoryColumn::DataBits, 5, 8, &drive.data_bits, "data_bits must be 5 to 8"},
                             Setting {InventoryColumn::StopBits, 1, 2, &drive.stop_bits, "stop_bits must be 1 or 2"}}) {
        const std::string text = cell(s.column);
        // An empty cell leaves the default that InventoryDrive gives the field.
        if (text.empty())
            continue;
        const auto value = inventory_number(text, s.lo, s.hi);
        if (!value)
            return fail(std::string(s.rule) + ", not '" + text + "'");
        *s.out = *value;
    }
    const std::string parity = inventory_lower(cell(InventoryColumn::Parity));
    if (!parity.empty()) {
        // Compared in lower case but stored as a capital, so "e" and "E" both give 'E'. The
        // message quotes the cell as it was written.
        if (parity != "n" && parity != "e" && parity != "o")
            return fail("parity must be N, E or O, not '" + cell(InventoryColumn::Parity) + "'");
        drive.parity = char(std::toupper(static_cast<unsigned char>(parity[0])));
    }
    if (auto problem = read_items(cell(InventoryColumn::Items), drive))
        return fail(std::move(*problem));
    return drive;
}

} // namespace

std::string InventoryError::text() const
{
    return line == 0 ? message : "line " + std::to_string(line) + ": " + message;
}

std::optional<std::string> folder_name_problem(std::string_view name)
{
    if (name.empty())
        return "is empty";
    if (name == "." || name == "..")
        return "cannot name a folder";
    // Both kinds of slash are refused on every platform, so a name accepted on one system does not
    // turn into a path on another.
    if (name.find_first_of("/\\") != std::string_view::npos)
        return "holds a path separator";
    if (std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
        return "holds a control character";
    // size() counts bytes, so a name in a script with several bytes per character reaches the
    // limit with fewer characters.
    if (name.size() > 255)
        return "is longer than 255 bytes";
    return std::nullopt;
}

std::optional<std::string> topic_level_problem(std::string_view name)
{
    for (const char reserved : {'+', '#', '/'})
        if (name.find(reserved) != std::string_view::npos)
            return std::string("holds '") + reserved + "', which message-bus topics reserve";
    // Bytes of multi-byte characters are 0x80 or above and pass this test; the loop below judges
    // them.
    if (std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
        return "holds a control character";
    // UTF-8: a lead byte and the continuation bytes it announces; no overlong forms, no
    // surrogates, nothing above U+10FFFF.
    for (size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        size_t more = 0;
        uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 could only begin overlong forms, and F5 and above only code points past
        // U+10FFFF, so they are refused as lead bytes. So is a continuation byte without a lead
        // byte.
        if (c >= 0xC2 && c <= 0xDF)
            more = 1, code = c & 0x1Fu;
        else if (c >= 0xE0 && c <= 0xEF)
            more = 2, code = c & 0x0Fu;
        else if (c >= 0xF0 && c <= 0xF4)
            more = 3, code = c & 0x07u;
        else
            return "is not UTF-8 text";
        // The last continuation byte is at i + more and must lie inside the name; this keeps the
        // inner loop from reading past its end.
        if (i + more >= name.size())
            return "is not UTF-8 text";
        for (size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(name[i + k]);
            if ((next & 0xC0u) != 0x80u)
                return "is not UTF-8 text";
            // Each continuation byte adds its low six bits: C3 A9 starts as 0x03 and becomes 0x03
            // << 6 | 0x29, which is 0xE9.
            code = (code << 6) | (next & 0x3Fu);
        }
        // The smallest code point that needs each length, indexed by the number of continuation
        // bytes. E0 80 AF decodes to 0x2F, below the 0x800 that three bytes must reach, and is
        // refused as overlong.
        const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return "is not UTF-8 text";
        i += more + 1;
    }
    return std::nullopt;
}

InventoryResult read_inventory(std::string_view text)
{
    auto parsed = read_csv_records(text);
    if (const auto* error = std::get_if<CsvError>(&parsed))
        return InventoryError {error->line, error->message};
    const auto& records = std::get<std::vector<CsvRecord>>(parsed);
    if (records.empty())
        return InventoryError {0, "no header line name,port,slave,model and no drive"};
    auto header = read_header(records.front());
    if (const auto* error = std::get_if<InventoryError>(&header))
        return *error;
    // Refers into header, which must stay alive and unchanged while the records are read.
    const ColumnPlaces& places = std::get<ColumnPlaces>(header);

    std::vector<InventoryDrive> drives;
    std::map<std::string, size_t> line_of_name;
    for (size_t r = 1; r < records.size(); ++r) {
        auto read = read_drive(records[r], places);
        if (const auto* error = std::get_if<InventoryError>(&read))
            return *error;
        InventoryDrive& drive = std::get<InventoryDrive>(read);
        // emplace keeps the entry already there, so known->second is the line of the first drive
        // with this name. Names are compared byte for byte: "Pump" and "pump" are two drives.
        const auto [known, added] = line_of_name.emplace(drive.name, drive.line);
        if (!added)
            return InventoryError {drive.line, "the name '" + drive.name + "' is taken by the drive on line "
                                                   + std::to_string(known->second)};
        drives.push_back(std::move(drive));
    }
    if (drives.empty())
        return InventoryError {0, "no drive is listed after the header"};
    return drives;
}

InventoryResult read_inventory_file(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return InventoryError {0, "cannot read '" + path + "': " + file.errorString().toStdString()};
    // One byte more than the limit is asked for, so a file of exactly 1048576 bytes passes and a
    // longer one shows itself without being read whole.
    const QByteArray bytes = file.read(qint64(kInventoryReadLimit) + 1);
    // A failed read can give an empty array just as an empty file does; only the error state tells
    // them apart.
    if (file.error() != QFileDevice::NoError)
        return InventoryError {0, "cannot read '" + path + "': " + file.errorString().toStdString()};
    if (size_t(bytes.size()) > kInventoryReadLimit)
        return InventoryError {0, "'" + path + "' is longer than " + std::to_string(kInventoryReadLimit)
                                      + " bytes: is it an inventory?"};
    return read_inventory(std::string_view(bytes.constData(), size_t(bytes.size())));
}
