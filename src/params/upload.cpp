// UpLoad: writes the chosen rows one register at a time, or in runs of consecutive addresses with
// one block write each that is then read back and compared (see upload_parameters in transfers.h).
#include "params/transfers.h"

#include "base/diag.h"
#include "catalog/parameter_code.h"
#include "link/modbus_connection.h"
#include "params/row_values.h"
#include "params/transfer_plan.h"
#include "params/transfer_steps.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace transfer_steps;

namespace {

std::string code_of(const ZOLT_code& row) { return parameter_code(row.GroupAddr, row.SerialAddr); }

// The rows an UpLoad writes, in catalogue order: every parameter row holding a value, or the
// changed-only choice (whose counts go into the summary).
std::vector<size_t> rows_to_upload(std::span<const ZOLT_code> rows, const UploadOptions& options,
                                   TransferSummary& summary)
{
    if (options.changed_only) {
        ChangedOnlyChoice choice = choose_changed_rows(rows, options.skip_unknown);
        summary.unchanged = choice.unchanged;
        if (options.skip_unknown)
            summary.unknown_skipped = choice.unknown;
        return std::move(choice.write);
    }
    std::vector<size_t> chosen;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].FirstMenu && rows[i].CurrentValueValid)
            chosen.push_back(i);
    return chosen;
}

class Upload {
public:
    Upload(std::span<ZOLT_code> rows, ModbusConnection& link, uint8_t slave, const UploadOptions& options,
           const TransferControl& control, std::vector<size_t> chosen, TransferSummary summary)
        : rows_(rows), link_(link), slave_(slave), options_(options), control_(control), chosen_(std::move(chosen)),
          summary_(std::move(summary))
    {
    }

    TransferSummary run()
    {
        for (const WriteRun& run : plan_writes(rows_, chosen_, options_.eeprom, options_.block_size)) {
            skip_rows_without_address(run.rows.front());
            write_run(run);
            if (stopping())
                break;
        }
        if (!stopping())
            skip_rows_without_address(std::numeric_limits<size_t>::max());
        report(control_, summary_.sent, summary_.total);
        return summary_;
    }

private:
    bool stopping() const { return stopped_ || summary_.cancelled; }

    // The chosen rows before catalogue index `before` that no run holds have no address to be
    // written to: each is counted and logged once, in catalogue order with the writes.
    void skip_rows_without_address(size_t before)
    {
        for (; next_chosen_ < chosen_.size() && chosen_[next_chosen_] < before; ++next_chosen_) {
            const ZOLT_code& row = rows_[chosen_[next_chosen_]];
            if (upload_address(row, options_.eeprom))
                continue;
            ++summary_.skipped;
            Log(code_of(row), "has no RAM address: not written while the EEPROM box is clear");
        }
    }

    // Checks for cancel and reports progress before a request; false when cancelled.
    bool announce()
    {
        if (cancelled(control_)) {
            summary_.cancelled = true;
            return false;
        }
        report(control_, summary_.sent, summary_.total);
        return true;
    }

    void write_run(const WriteRun& run)
    {
        if (run.rows.size() > 1 && !single_only_) {
            if (write_block(run) || stopping())
                return;
        }
        for (size_t index : run.rows) {
            write_single(index);
            if (stopping())
                return;
        }
    }

    // One block write of the run and its read-back. True when both were answered (each row then
    // confirmed or failed); false when the run is to be written one register at a time, or the
    // transfer stops.
    bool write_block(const WriteRun& run)
    {
        if (!announce())
            return false;
        std::vector<uint16_t> values;
        values.reserve(run.rows.size());
        for (size_t index : run.rows)
            values.push_back(rows_[index].CurrentValue);
        const std::optional<ModbusError> refused =
            counted(run.rows.front(), link_.write_registers(slave_, run.address, values));
        if (refused) {
            run_refused(run, "block write of " + std::to_string(run.quantity()) + " registers refused (" +
                                 refused->message() + ")");
            return false;
        }
        // The rows count as sent once the read-back tells how each went.
        report(control_, summary_.sent, summary_.total);
        const ReadResult back = link_.read_registers(slave_, run.address, run.quantity());
        if (counted(run.rows.front(), back.error)) {
            run_refused(run, "read-back of " + std::to_string(run.quantity()) + " registers after the block write "
                                 "failed (" + back.error->message() + ")");
            return false;
        }
        refused_in_a_row_ = 0;
        for (size_t k = 0; k < run.rows.size(); ++k) {
            ++summary_.sent;
            compare(run.rows[k], values[k], back.values[k]);
        }
        return true;
    }

    // A row of a block write against what the drive holds after it.
    void compare(size_t index, uint16_t written, uint16_t held)
    {
        ZOLT_code& row = rows_[index];
        // Either way this is the value the drive now holds.
        row_values::drive_seen_holding(row, held);
        if (held == written)
            return;
        mark_failed(summary_, index);
        if (is_password_row(row))
            Log(code_of(row), "not written: the drive reads back another value after the block write");
        else
            Log(code_of(row), "not written: the drive reads back " + std::to_string(held) + " after the block write of " +
                                  std::to_string(written));
    }

    // Counts and logs a run that goes one register at a time now, unless the transfer stops.
    void run_refused(const WriteRun& run, const std::string& why)
    {
        if (stopping())
            return;
        ++summary_.blocks_refused;
        Log(code_of(rows_[run.rows.front()]), "to", code_of(rows_[run.rows.back()]) + ":", why + ", writing them one by one");
        if (++refused_in_a_row_ >= kRefusedBlocksLimit && !single_only_) {
            single_only_ = true;
            summary_.blocks_abandoned = true;
            Log("The drive refused " + std::to_string(kRefusedBlocksLimit) +
                " block writes in a row: the rest is written one register at a time");
        }
    }

    void write_single(size_t index)
    {
        if (!announce())
            return;
        ZOLT_code& row = rows_[index];
        ++summary_.sent;
        const std::optional<ModbusError> error =
            counted(index, link_.write_register(slave_, *upload_address(row, options_.eeprom), row.CurrentValue));
        if (!error) {
            // The drive confirmed the value: it is now the drive's.
            row_values::drive_seen_holding(row, row.CurrentValue);
            return;
        }
        mark_failed(summary_, index);
        Log(code_of(row), "not written:", error->message());
    }

    // Counts one exchange made for `row` and feeds the dead-drive watch; passes the error on.
    const std::optional<ModbusError>& counted(size_t row, const std::optional<ModbusError>& error)
    {
        ++summary_.requests;
        if (!error) {
            watch_.answered();
        } else if (watch_.failed(row, *error)) {
            watch_.stop(summary_, rows_);
            stopped_ = true;
        }
        return error;
    }

    std::span<ZOLT_code> rows_;
    ModbusConnection& link_;
    const uint8_t slave_;
    const UploadOptions& options_;
    const TransferControl& control_;
    const std::vector<size_t> chosen_;
    size_t next_chosen_ = 0;  // the first chosen row not yet passed by skip_rows_without_address
    TransferSummary summary_;
    DeadDriveWatch watch_;
    int refused_in_a_row_ = 0;
    bool single_only_ = false;
    bool stopped_ = false;
};

} // namespace

TransferSummary upload_parameters(std::span<ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                  const UploadOptions& options, const TransferControl& control)
{
    TransferSummary summary;
    std::vector<size_t> chosen = rows_to_upload(rows, options, summary);
    for (size_t i : chosen)
        if (upload_address(rows[i], options.eeprom))
            ++summary.total;
    if (!link) {
        summary.no_connection = true;
        return summary;
    }
    return Upload(rows, *link, slave, options, control, std::move(chosen), std::move(summary)).run();
}
