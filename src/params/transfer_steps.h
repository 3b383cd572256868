// Small steps that DownLoad and UpLoad share: log prefixes, cancel and progress, the failed-row
// list and the stop for a drive that gives no usable answer any more.
#pragma once

#include "catalog/ZOLT_data.h"
#include "params/transfers.h"

#include <cstddef>
#include <span>
#include <string>

struct ModbusError;

namespace transfer_steps {

// "F0.5:": group in hexadecimal without the tag rewrite, number without leading zeros.
std::string row_prefix(const ZOLT_code& row);
bool is_password_row(const ZOLT_code& row);
bool cancelled(const TransferControl& control);
void report(const TransferControl& control, size_t done, size_t total);
// Adds a row to the summary's failed rows (kept in catalogue order, each once).
void mark_failed(TransferSummary& summary, size_t index);

// Counts exchanges in a row that got no answer fitting their request: no answer at all, a broken
// frame, an answer to another request. A Modbus exception is an answer and ends the run.
class DeadDriveWatch {
public:
    // Counts a failed exchange of `row`; true when it makes the limit.
    bool failed(size_t row, const ModbusError& error);
    void answered()
    {
        run_ = 0;
        ever_answered_ = true;
    }
    // Sets the summary's stop and logs it: "the connection to tcp://… was lost" when the line
    // itself broke; "the drive did not answer" when nothing came since the transfer began;
    // "the drive stopped answering at P0.10" when nothing came since that row; else "no answer
    // that fits its request since P0.10".
    void stop(TransferSummary& summary, std::span<const ZOLT_code> rows) const;

private:
    size_t run_ = 0;
    size_t first_row_ = 0;
    bool only_silence_ = true;
    bool ever_answered_ = false;
    std::string lost_line_;  // the line that broke during this run of failures
};

} // namespace transfer_steps
