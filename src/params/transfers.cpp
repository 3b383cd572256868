#include "params/transfers.h"

#include "app/diag.h"
#include "link/modbus.h"
#include "link/register_map.h"
#include "params/list_rows.h"
#include "params/transfer_plan.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

bool is_password_row(const ZOLT_code& row)
{
    std::string name = row.Name;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name.find("password") != std::string::npos;
}

// "F0.5:" — group in hexadecimal without the tag rewrite, number without leading zeros.
std::string row_prefix(const ZOLT_code& row)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02X.%d:", unsigned(row.GroupAddr), int(row.SerialAddr));
    return buf;
}

bool cancelled(const TransferControl& control)
{
    return control.cancel && control.cancel->load(std::memory_order_relaxed);
}

void report(const TransferControl& control, size_t done, size_t total)
{
    if (control.progress)
        control.progress(done, total);
}

// The address an UpLoad writes a row to, or none when the row has no RAM address.
std::optional<uint16_t> write_address(const ZOLT_code& row, bool eeprom)
{
    if (eeprom)
        return parameter_address(row.GroupAddr, row.SerialAddr);
    return ram_address(row.GroupAddr, row.SerialAddr);
}

} // namespace

size_t download_total(std::span<const ZOLT_code> rows)
{
    return size_t(std::count_if(rows.begin(), rows.end(), [](const ZOLT_code& r) { return !r.FirstMenu; }));
}

namespace {

// Stores a word read from the drive in its row and logs it.
void take_value(ZOLT_code& row, uint16_t value)
{
    if (is_password_row(row))
        Log(row_prefix(row));
    else
        Log(row_prefix(row) + std::to_string(value));
    row.CurrentValue = value;
    row.CurrentValueValid = true;
    row.DriveValue = value;
    row.DriveValueKnown = true;
}

// One quantity-1 read of one row.
void read_one(ZOLT_code& row, ModbusConnection& link, uint8_t slave, TransferSummary& summary)
{
    ReadResult answer = link.read_registers(slave, parameter_address(row.GroupAddr, row.SerialAddr), 1);
    ++summary.sent;
    if (!answer.ok()) {
        ++summary.failed;
        Log(row_prefix(row) + "\t" + answer.error->message());
        return;
    }
    if (answer.values.empty()) {
        ++summary.failed;
        Log(row_prefix(row), "empty answer, value kept");
        return;
    }
    take_value(row, answer.values.front());
    ++summary.done;
}

// Consecutive refused blocks after which the rest of a DownLoad reads one register at a time.
constexpr int kRefusedBlocksLimit = 2;

} // namespace

TransferSummary download_parameters(std::span<ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                    const TransferControl& control, int block_size)
{
    TransferSummary summary;
    summary.total = download_total(rows);
    if (!link) {
        summary.no_connection = true;
        return summary;
    }
    const std::vector<ReadBlock> blocks = plan_reads(rows, block_size);
    int refused_in_a_row = 0;
    bool single_only = false;
    size_t rows_done = 0;  // rows handled so far, for the progress report
    for (const ReadBlock& block : blocks) {
        if (cancelled(control)) {
            summary.cancelled = true;
            break;
        }
        report(control, rows_done, summary.total);
        bool announced = true;  // the next request has been announced and may go out
        if (block.quantity() > 1 && !single_only) {
            announced = false;
            ReadResult answer = link->read_registers(slave, block.address, block.quantity());
            ++summary.sent;
            if (answer.ok() && answer.values.size() == block.rows.size()) {
                refused_in_a_row = 0;
                for (size_t k = 0; k < block.rows.size(); ++k)
                    take_value(rows[block.rows[k]], answer.values[k]);
                summary.done += block.rows.size();
                rows_done += block.rows.size();
                continue;
            }
            ++summary.blocks_refused;
            const std::string why = answer.ok() ? "answer of " + std::to_string(answer.values.size()) + " words"
                                                : answer.error->message();
            Log(row_prefix(rows[block.rows.front()]) + "\tread of " + std::to_string(block.quantity()) +
                " registers refused (" + why + "), reading them one by one");
            if (++refused_in_a_row >= kRefusedBlocksLimit) {
                single_only = true;
                summary.blocks_abandoned = true;
                Log("The drive refused " + std::to_string(kRefusedBlocksLimit) +
                    " block reads in a row: the rest is read one register at a time");
            }
        }
        for (size_t index : block.rows) {
            if (!announced) {
                if (cancelled(control)) {
                    summary.cancelled = true;
                    break;
                }
                report(control, rows_done, summary.total);
            }
            announced = false;
            read_one(rows[index], *link, slave, summary);
            ++rows_done;
        }
        if (summary.cancelled)
            break;
    }
    report(control, rows_done, summary.total);
    return summary;
}

TransferSummary upload_parameters(std::span<ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                  const UploadOptions& options, const TransferControl& control)
{
    TransferSummary summary;
    std::vector<size_t> chosen;
    if (options.changed_only) {
        const ChangedOnlyChoice choice = choose_changed_rows(rows, options.skip_unknown);
        chosen = choice.write;
        summary.unchanged = choice.unchanged;
        if (options.skip_unknown)
            summary.unknown_skipped = choice.unknown;
    } else {
        for (size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].FirstMenu && rows[i].CurrentValueValid)
                chosen.push_back(i);
    }
    for (size_t i : chosen)
        if (write_address(rows[i], options.eeprom))
            ++summary.total;
    if (!link) {
        summary.no_connection = true;
        return summary;
    }
    for (size_t i : chosen) {
        ZOLT_code& row = rows[i];
        const std::optional<uint16_t> address = write_address(row, options.eeprom);
        if (!address) {
            ++summary.skipped;
            Log(parameter_code(row.GroupAddr, row.SerialAddr),
                "has no RAM address: not written while the EEPROM box is clear");
            continue;
        }
        if (cancelled(control)) {
            summary.cancelled = true;
            break;
        }
        report(control, summary.sent, summary.total);
        ++summary.sent;
        // The write's result is not examined by the page; it is only counted for the summary
        // and, when the drive confirmed it, remembered as the drive's value.
        if (link->write_register(slave, *address, row.CurrentValue)) {
            ++summary.failed;
        } else {
            ++summary.done;
            row.DriveValue = row.CurrentValue;
            row.DriveValueKnown = true;
        }
    }
    report(control, summary.sent, summary.total);
    return summary;
}

TransferSummary read_drive_values(std::span<ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                  const TransferControl& control, int block_size)
{
    std::vector<ZOLT_code> copy(rows.begin(), rows.end());
    for (ZOLT_code& row : copy)
        row.DriveValueKnown = false;
    const TransferSummary summary = download_parameters(copy, link, slave, control, block_size);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].DriveValue = copy[i].DriveValue;
        rows[i].DriveValueKnown = copy[i].DriveValueKnown;
    }
    return summary;
}

std::string transfer_summary_text(const std::string& verb, const TransferSummary& s)
{
    auto count = [](size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    if (s.no_connection)
        return verb + ": no connection, nothing was sent.";
    std::string text = verb + ": ";
    const bool reading = verb == "DownLoad";
    if (reading) {
        text += count(s.done, "parameter", "parameters") + " read in " + count(s.sent, "request", "requests");
    } else {
        text += count(s.done, "parameter", "parameters") + " written";
        if (s.unchanged)
            text += ", " + std::to_string(s.unchanged) + " skipped as unchanged";
        if (s.unknown_skipped)
            text += ", " + std::to_string(s.unknown_skipped) + " skipped with unknown drive value";
        if (s.skipped)
            text += ", " + std::to_string(s.skipped) + " without RAM address skipped";
    }
    if (s.failed)
        text += ", " + std::to_string(s.failed) + " failed";
    text += s.cancelled ? ", then cancelled." : ".";
    if (s.blocks_abandoned)
        text += " The drive refused block reads: the rest was read one parameter at a time.";
    else if (s.blocks_refused)
        text += " " + count(s.blocks_refused, "block read was", "block reads were") +
                " refused and read one parameter at a time.";
    return text;
}
