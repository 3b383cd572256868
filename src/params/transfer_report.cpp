/*
 * Puts the counts of a TransferSummary into English. transfer_summary_text gives a line for any
 * outcome, while transfer_report stays empty unless a row failed or the transfer stopped. Both
 * take the wording of a stop from stopped_sentence, and a non-empty stopped_at is what marks one;
 * stop_reason only supplies the words. verb is printed and also compared exactly, so it has to be
 * "DownLoad" or "UpLoad".
 */
#include "params/transfer_report.h"

#include "catalog/parameter_code.h"

std::string failed_row_codes(const TransferSummary& summary, std::span<const ZOLT_code> rows, size_t shown_most)
{
    std::string text;
    size_t shown = 0;
    for (size_t index : summary.failed_rows) {
        if (index >= rows.size())
            continue;
        // The dots appear only when a further valid index turns up: with a limit of 8, eight
        // failures list eight codes and nine list eight codes and " ...". Indices outside rows are
        // passed over without counting.
        if (shown == shown_most) {
            text += " ...";
            break;
        }
        if (shown++ > 0)
            text += ' ';
        text += parameter_code(rows[index].GroupAddr, rows[index].SerialAddr);
    }
    return text;
}

std::string stop_reason_text(const TransferSummary& s)
{
    return s.stop_reason.empty() ? "the drive stopped answering at " + s.stopped_at : s.stop_reason;
}

namespace {

// "Stopped: the drive stopped answering at P0.10; 4 rows were not reached."
std::string stopped_sentence(const TransferSummary& s)
{
    // not_sent() is an unsigned total minus sent, so sent must not exceed total. With 20 rows and
    // 16 sent it reads "4 rows were", with 19 sent "1 row was".
    return "Stopped: " + stop_reason_text(s) + "; " + std::to_string(s.not_sent()) + (s.not_sent() == 1 ? " row was" : " rows were")
         + " not reached.";
}

} // namespace

std::string transfer_summary_text(const std::string& verb, const TransferSummary& s)
{
    auto count = [](size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    // Returns before any count is printed, since all of them would describe a transfer that never
    // began.
    if (s.no_connection)
        return verb + ": no connection, nothing was sent.";
    std::string text = verb + ": ";
    const bool reading = verb == "DownLoad";
    if (reading) {
        // Successes are sent minus failed, so 626 rows sent with 6 failures read as "620
        // parameters", and the failures follow further on.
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
    // Giving up on blocks is tested first, so the refusals that led to it are not listed as well.
    // The count of refused blocks appears only when the transfer kept using blocks.
    if (s.blocks_abandoned)
        text += reading ? " The drive refused block reads: the rest was read one parameter at a time."
                        : " The drive refused block writes: the rest was written one parameter at a time.";
    else if (s.blocks_refused && reading)
        text += " " + count(s.blocks_refused, "block read was", "block reads were") +
                " refused and read one parameter at a time.";
    else if (s.blocks_refused)
        text += " " + count(s.blocks_refused, "block write was", "block writes were") +
                " refused and written one parameter at a time.";
    if (!s.stopped_at.empty())
        text += " " + stopped_sentence(s);
    return text;
}

std::string transfer_report(const std::string& verb, const TransferSummary& summary,
                            std::span<const ZOLT_code> rows)
{
    // A cancelled transfer without failures ends here too, so cancelling alone produces no report.
    // Unproven rows do not open a report by themselves either; they have to be counted in failed
    // as well.
    if (summary.no_connection || (summary.failed == 0 && summary.stopped_at.empty()))
        return {};
    const char* done = verb == "UpLoad" ? " written, " : " read, ";
    std::string text = verb + ": " + std::to_string(summary.succeeded()) + done + std::to_string(summary.failed)
                     + " failed";
    constexpr size_t kCodesShown = 8;
    const std::string codes = failed_row_codes(summary, rows, kCodesShown);
    if (!codes.empty())
        text += " (" + codes + ")";
    if (summary.unproven > 0)
        text += "\n" + std::to_string(summary.unproven) + (summary.unproven == 1 ? " row was" : " rows were")
              + " not kept: a second read could not confirm their values.";
    // A stop takes precedence over a cancel, so at most one of the two endings is added. After the
    // early return above, the cancel line can appear only together with at least one failure.
    if (!summary.stopped_at.empty())
        text += "\n" + stopped_sentence(summary);
    else if (summary.cancelled && summary.not_sent() > 0)
        text += "\nCancelled; " + std::to_string(summary.not_sent()) + " rows were not reached.";
    return text;
}
