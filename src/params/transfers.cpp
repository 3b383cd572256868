#include "params/transfers.h"

#include "app/diag.h"
#include "link/modbus.h"
#include "link/register_map.h"
#include "params/list_rows.h"
#include "params/transfer_plan.h"
#include "catalog/parameter_code.h"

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

// Consecutive refused block reads after which the rest of a DownLoad reads one register at a time.
constexpr int kRefusedBlocksLimit = 2;

} // namespace

size_t download_total(std::span<const ZOLT_code> rows)
{
    return size_t(std::count_if(rows.begin(), rows.end(), [](const ZOLT_code& r) { return !r.FirstMenu; }));
}

TransferSummary download_parameters(std::span<ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                    const TransferControl& control, int block_size)
{
    TransferSummary summary;
    summary.total = download_total(rows);
    if (!link) {
        summary.no_connection = true;
        return summary;
    }
    DeadDriveWatch watch;
    // The rows taken from the last answer, with the state they had before, in case that answer
    // turns out to be suspect.
    struct Taken {
        size_t index;
        uint16_t value;
        bool valid;
        uint16_t drive_value;
        bool drive_known;
    };
    std::vector<Taken> last_taken;
    auto state_of = [&](size_t i) {
        const ZOLT_code& row = rows[i];
        return Taken {i, row.CurrentValue, row.CurrentValueValid, row.DriveValue, row.DriveValueKnown};
    };
    // Stores a word the drive answered for row i and logs it.
    auto take = [&](size_t i, uint16_t value) {
        ZOLT_code& row = rows[i];
        if (is_password_row(row))
            Log(row_prefix(row));
        else
            Log(row_prefix(row) + std::to_string(value));
        row.CurrentValue = value;
        row.CurrentValueValid = true;
        row.ReadFailed = false;
        row.DriveValue = value;
        row.DriveValueKnown = true;
    };

    // Reads row i alone; returns the connection's result so the caller can see its suspicions.
    auto read_row = [&](size_t i) -> ReadResult {
        ZOLT_code& row = rows[i];
        const Taken before = state_of(i);
        ReadResult answer = link->read_registers(slave, parameter_address(row.GroupAddr, row.SerialAddr), 1);
        ++summary.requests;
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
        take(i, answer.values.front());
        last_taken = {before};
        return answer;
    };
    // The answer taken for the last rows may have been another request's: read them again, and
    // a row whose second read fails too gets back the state it had before the transfer touched it.
    auto read_suspect_again = [&](std::vector<Taken> suspects) {
        for (const Taken& suspect : suspects) {
            Log(row_prefix(rows[suspect.index]), "answer suspect (stray bytes on the line), read again");
            const ReadResult again = read_row(suspect.index);
            if (!again.ok() || again.values.empty()) {
                ZOLT_code& row = rows[suspect.index];
                row.CurrentValue = suspect.value;
                row.CurrentValueValid = suspect.valid;
                row.DriveValue = suspect.drive_value;
                row.DriveValueKnown = suspect.drive_known;
                mark_failed(summary, suspect.index);
            }
        }
    };
    // After an exchange that found stray bytes before its answer, the rows of the answer before
    // are read again; what this exchange took stays as the latest answer.
    auto check_earlier = [&](const ReadResult& answer, std::vector<Taken> previous) {
        if (!answer.earlier_answer_suspect || previous.empty())
            return;
        std::vector<Taken> current = std::move(last_taken);
        read_suspect_again(std::move(previous));
        last_taken = std::move(current);
    };
    // Counts an exchange's outcome for the dead-drive stop; false when the transfer must stop.
    auto count_outcome = [&](const ReadResult& answer, size_t row) {
        if (answer.ok() || !answer.error->no_answer) {
            watch.answered();
            return true;
        }
        if (!watch.no_answer(row))
            return true;
        stop_for_dead_drive(summary, rows, watch.first_row());
        return false;
    };
    // One quantity-1 read of row i with its bookkeeping; false when the transfer must stop.
    auto read_single = [&](size_t i) {
        std::vector<Taken> previous = last_taken;
        const ReadResult answer = read_row(i);
        ++summary.sent;
        check_earlier(answer, std::move(previous));
        if (answer.ok() && !answer.values.empty()) {
            watch.answered();
            return true;
        }
        mark_failed(summary, i);
        return count_outcome(answer, i);
    };

    const std::vector<ReadBlock> blocks = plan_reads(rows, block_size);
    int refused_in_a_row = 0;
    bool single_only = false;
    bool stopped = false;
    for (const ReadBlock& block : blocks) {
        if (cancelled(control)) {
            summary.cancelled = true;
            break;
        }
        report(control, summary.sent, summary.total);
        bool announced = true;  // the next request has been announced and may go out
        if (block.quantity() > 1 && !single_only) {
            announced = false;
            std::vector<Taken> previous = last_taken;
            std::vector<Taken> before;
            for (size_t index : block.rows)
                before.push_back(state_of(index));
            const ReadResult answer = link->read_registers(slave, block.address, block.quantity());
            ++summary.requests;
            const bool complete = answer.ok() && answer.values.size() == block.rows.size();
            if (complete) {
                for (size_t k = 0; k < block.rows.size(); ++k)
                    take(block.rows[k], answer.values[k]);
                last_taken = std::move(before);
            }
            check_earlier(answer, std::move(previous));
            if (complete) {
                summary.sent += block.rows.size();
                watch.answered();
                refused_in_a_row = 0;
                continue;
            }
            ++summary.blocks_refused;
            const std::string why = answer.ok() ? "answer of " + std::to_string(answer.values.size()) + " words"
                                                : answer.error->message();
            Log(row_prefix(rows[block.rows.front()]) + "\tread of " + std::to_string(block.quantity()) +
                " registers refused (" + why + "), reading them one by one");
            if (!count_outcome(answer, block.rows.front())) {
                stopped = true;
                break;
            }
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
                report(control, summary.sent, summary.total);
            }
            announced = false;
            if (!read_single(index)) {
                stopped = true;
                break;
            }
        }
        if (summary.cancelled || stopped)
            break;
    }
    // Nothing may follow the last answer either.
    if (link->stray_bytes_waiting()) {
        std::vector<Taken> suspects = std::move(last_taken);
        last_taken.clear();
        read_suspect_again(std::move(suspects));
    }
    report(control, summary.sent, summary.total);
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
    DeadDriveWatch watch;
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
        ++summary.requests;
        const std::optional<ModbusError> error = link->write_register(slave, *address, row.CurrentValue);
        if (!error) {
            watch.answered();
            // The drive confirmed the value: it is now the drive's.
            row.DriveValue = row.CurrentValue;
            row.DriveValueKnown = true;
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
        text += count(s.succeeded(), "parameter", "parameters") + " read in " + count(s.requests, "request", "requests");
    } else {
        text += count(s.succeeded(), "parameter", "parameters") + " written";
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
