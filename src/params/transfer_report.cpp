#include "params/transfer_report.h"

#include "catalog/parameter_code.h"

namespace {

// The codes of the failed rows; a long list is cut after a few with "...".
std::string failed_codes(const TransferSummary& summary, std::span<const ZOLT_code> rows)
{
    constexpr size_t kShown = 8;
    std::string text;
    size_t shown = 0;
    for (size_t index : summary.failed_rows) {
        if (index >= rows.size())
            continue;
        if (shown == kShown) {
            text += " ...";
            break;
        }
        if (shown++ > 0)
            text += ' ';
        text += parameter_code(rows[index].GroupAddr, rows[index].SerialAddr);
    }
    return text;
}

} // namespace

std::string transfer_report(const std::string& verb, const TransferSummary& summary,
                            std::span<const ZOLT_code> rows)
{
    if (summary.no_connection || (summary.failed == 0 && summary.stopped_at.empty()))
        return {};
    const char* done = verb == "UpLoad" ? " written, " : " read, ";
    std::string text = verb + ": " + std::to_string(summary.succeeded()) + done + std::to_string(summary.failed)
                     + " failed";
    const std::string codes = failed_codes(summary, rows);
    if (!codes.empty())
        text += " (" + codes + ")";
    if (summary.unproven > 0)
        text += "\n" + std::to_string(summary.unproven) + (summary.unproven == 1 ? " row was" : " rows were")
              + " not kept: answers on the line could not be matched to their requests.";
    if (!summary.stopped_at.empty())
        text += "\nStopped: "
              + (summary.stop_reason.empty() ? "the drive stopped answering at " + summary.stopped_at : summary.stop_reason)
              + "; " + std::to_string(summary.not_sent()) + " rows were not reached.";
    else if (summary.cancelled && summary.not_sent() > 0)
        text += "\nCancelled; " + std::to_string(summary.not_sent()) + " rows were not reached.";
    return text;
}
