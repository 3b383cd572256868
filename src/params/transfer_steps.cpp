/*
 * Helpers for the transfer loops, which hold no state apart from DeadDriveWatch. The watch is told
 * of each failed exchange through failed() and of good ones through answered(). Once failed()
 * returns true, stop() turns what the run of failures looked like into the summary's stop code and
 * reason.
 */
#include "params/transfer_steps.h"

#include "base/diag.h"
#include "catalog/parameter_code.h"
#include "link/modbus_connection.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace transfer_steps {

std::string row_prefix(const ZOLT_code& row)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02X.%d:", unsigned(row.GroupAddr), int(row.SerialAddr));
    return buf;
}

bool is_password_row(const ZOLT_code& row)
{
    std::string name = row.Name;
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // of a non-ASCII name can be where char is signed.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name.find("password") != std::string::npos;
}

bool cancelled(const TransferControl& control)
{
    // Relaxed order is enough because only the flag itself is read. A null cancel means the
    // transfer cannot be cancelled.
    return control.cancel && control.cancel->load(std::memory_order_relaxed);
}

void report(const TransferControl& control, size_t done, size_t total)
{
    if (control.progress)
        control.progress(done, total);
}

void mark_failed(TransferSummary& summary, size_t index)
{
    // The binary search relies on the list being sorted. Adding 5 to {3, 9} gives {3, 5, 9}, and
    // adding it again changes nothing, so failed counts rows, not attempts.
    const auto at = std::lower_bound(summary.failed_rows.begin(), summary.failed_rows.end(), index);
    if (at != summary.failed_rows.end() && *at == index)
        return;
    summary.failed_rows.insert(at, index);
    summary.failed = summary.failed_rows.size();
}

bool DeadDriveWatch::failed(size_t row, const ModbusError& error)
{
    if (error.exception) {
        answered();
        return false;
    }
    // The first failure of a run fixes the row named later and drops what an earlier run left
    // behind.
    if (run_ == 0) {
        first_row_ = row;
        only_silence_ = true;
        lost_line_.clear();
    }
    // One broken or foreign answer clears this for the rest of the run, even if only silence
    // follows.
    only_silence_ = only_silence_ && error.no_answer;
    if (!error.lost_line.empty())
        lost_line_ = error.lost_line;
    return ++run_ >= kDeadDriveLimit;
}

void DeadDriveWatch::stop(TransferSummary& summary, std::span<const ZOLT_code> rows) const
{
    // Needs at least one counted failure before it, and the same rows the failed indices refer to.
    const ZOLT_code& row = rows[first_row_];
    summary.stopped_at = parameter_code(row.GroupAddr, row.SerialAddr);
    // A lost line outranks the other reasons. ever_answered_ is not cleared between runs, so "did
    // not answer" is used only if no answer was ever noted.
    if (!lost_line_.empty())
        summary.stop_reason = "the connection to " + lost_line_ + " was lost";
    else if (only_silence_ && !ever_answered_)
        summary.stop_reason = "the drive did not answer";
    else if (only_silence_)
        summary.stop_reason = "the drive stopped answering at " + summary.stopped_at;
    else
        summary.stop_reason = "no answer that fits its request since " + summary.stopped_at;
    Log(summary.stop_reason);
}

} // namespace transfer_steps
