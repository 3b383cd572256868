#include "params/transfers.h"

#include "app/diag.h"
#include "link/modbus.h"
#include "link/register_map.h"
#include "params/list_rows.h"
#include "catalog/parameter_code.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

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

// Counts exchanges in a row that got no answer at all; exceptions and broken answers are
// answers and end the run.
class DeadDriveWatch {
public:
    // Returns true when this failure makes the limit.
    bool no_answer(size_t row)
    {
        if (run_ == 0)
            first_row_ = row;
        return ++run_ >= kDeadDriveLimit;
    }
    void answered() { run_ = 0; }
    size_t first_row() const { return first_row_; }

private:
    size_t run_ = 0;
    size_t first_row_ = 0;
};

void stop_for_dead_drive(TransferSummary& summary, std::span<const ZOLT_code> rows, size_t first_row)
{
    summary.stopped_at = parameter_code(rows[first_row].GroupAddr, rows[first_row].SerialAddr);
    Log("the drive stopped answering at " + summary.stopped_at);
}

void mark_failed(TransferSummary& summary, size_t index)
{
    ++summary.failed;
    summary.failed_rows.insert(std::lower_bound(summary.failed_rows.begin(), summary.failed_rows.end(), index),
                               index);
}

} // namespace

size_t download_total(std::span<const ZOLT_code> rows)
{
    return size_t(std::count_if(rows.begin(), rows.end(), [](const ZOLT_code& r) { return !r.FirstMenu; }));
}

TransferSummary download_parameters(std::span<ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                    const TransferControl& control)
{
    TransferSummary summary;
    summary.total = download_total(rows);
    if (!link) {
        summary.no_connection = true;
        return summary;
    }
    DeadDriveWatch watch;
    // The last row taken from an answer, with the state it had before, in case that answer
    // turns out to be suspect.
    struct Taken {
        size_t index;
        uint16_t value;
        bool valid;
    };
    std::optional<Taken> last_taken;

    // Reads row i; returns the connection's result so the caller can see its suspicions.
    auto read_row = [&](size_t i) -> ReadResult {
        ZOLT_code& row = rows[i];
        const Taken before {i, row.CurrentValue, row.CurrentValueValid};
        ReadResult answer = link->read_registers(slave, parameter_address(row.GroupAddr, row.SerialAddr), 1);
        if (!answer.ok()) {
            Log(row_prefix(row) + "\t" + answer.error->message());
            row.ReadFailed = true;
            return answer;
        }
        if (answer.values.empty()) {
            Log(row_prefix(row), "empty answer, value kept");
            row.ReadFailed = true;
            return answer;
        }
        const uint16_t value = answer.values.front();
        if (is_password_row(row))
            Log(row_prefix(row));
        else
            Log(row_prefix(row) + std::to_string(value));
        row.CurrentValue = value;
        row.CurrentValueValid = true;
        row.ReadFailed = false;
        last_taken = before;
        return answer;
    };
    // The answer taken for the last row may have been another request's: read it again, and if
    // that fails too, give the row back the state it had before the transfer touched it.
    auto read_suspect_again = [&] {
        if (!last_taken)
            return;
        const Taken suspect = *last_taken;
        last_taken.reset();
        Log(row_prefix(rows[suspect.index]), "answer suspect (stray bytes on the line), read again");
        const ReadResult again = read_row(suspect.index);
        if (!again.ok() || again.values.empty()) {
            rows[suspect.index].CurrentValue = suspect.value;
            rows[suspect.index].CurrentValueValid = suspect.valid;
            mark_failed(summary, suspect.index);
        }
    };

    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].FirstMenu)
            continue;
        if (cancelled(control)) {
            summary.cancelled = true;
            break;
        }
        report(control, summary.sent, summary.total);
        const std::optional<Taken> previous = last_taken;
        const ReadResult answer = read_row(i);
        ++summary.sent;
        if (answer.earlier_answer_suspect && previous) {
            const std::optional<Taken> current = last_taken;
            last_taken = previous;
            read_suspect_again();
            last_taken = current;
        }
        if (answer.ok() && !answer.values.empty()) {
            watch.answered();
            continue;
        }
        mark_failed(summary, i);
        if (!answer.ok() && answer.error->no_answer) {
            if (watch.no_answer(i)) {
                stop_for_dead_drive(summary, rows, watch.first_row());
                break;
            }
        } else {
            watch.answered();
        }
    }
    // Nothing may follow the last answer either.
    if (link->stray_bytes_waiting())
        read_suspect_again();
    report(control, summary.sent, summary.total);
    return summary;
}

TransferSummary upload_parameters(std::span<const ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                  bool eeprom, const TransferControl& control)
{
    TransferSummary summary;
    for (const ZOLT_code& row : rows)
        if (!row.FirstMenu && row.CurrentValueValid && write_address(row, eeprom))
            ++summary.total;
    if (!link) {
        summary.no_connection = true;
        return summary;
    }
    DeadDriveWatch watch;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ZOLT_code& row = rows[i];
        if (row.FirstMenu || !row.CurrentValueValid)
            continue;
        const std::optional<uint16_t> address = write_address(row, eeprom);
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
        const std::optional<ModbusError> error = link->write_register(slave, *address, row.CurrentValue);
        if (!error) {
            watch.answered();
            continue;
        }
        mark_failed(summary, i);
        Log(parameter_code(row.GroupAddr, row.SerialAddr), "not written:", error->message());
        if (!error->no_answer) {
            watch.answered();
        } else if (watch.no_answer(i)) {
            stop_for_dead_drive(summary, rows, watch.first_row());
            break;
        }
    }
    report(control, summary.sent, summary.total);
    return summary;
}
