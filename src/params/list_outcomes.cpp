/*
 * Turns the results of transfers, saves and file loads into texts for the page, without showing
 * anything itself. Plain results go into summary and trouble goes into problem; a transfer can
 * fill both, while the file functions fill at most one of the two. Transfer texts come ready-made
 * from the report functions and are converted to QString here; the file texts are composed on the
 * spot from counts and paths.
 */
#include "params/list_outcomes.h"

#include "params/transfer_report.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString outcome_entries_text(size_t count)
{
    // A count of 1 gives "1 entry"; 0 and 2 give "0 entries" and "2 entries".
    return QString("%1 %2").arg(count).arg(count == 1 ? "entry" : "entries");
}

QString outcome_values_text(size_t count)
{
    return QString("%1 %2").arg(count).arg(count == 1 ? "value" : "values");
}

} // namespace

TransferOutcome transfer_outcome(const std::string& verb, const TransferSummary& summary,
                                 std::span<const ZOLT_code> rows)
{
    return {transfer_summary_text(verb, summary), transfer_report(verb, summary, rows)};
}

PageOutcome page_transfer_outcome(const std::string& verb, const TransferSummary& summary,
                                  std::span<const ZOLT_code> rows)
{
    const TransferOutcome transfer = transfer_outcome(verb, summary, rows);
    PageOutcome outcome;
    outcome.summary = QString::fromStdString(transfer.summary);
    // An empty report leaves problem unset; the remark on red rows is added for the exact verb
    // "DownLoad" only.
    if (!transfer.report.empty())
        outcome.problem = QString::fromStdString(transfer.report)
                        + (verb == "DownLoad" ? "\nRows that could not be read are shown in red." : "");
    return outcome;
}

PageOutcome saved_outcome(const QString& path, size_t values)
{
    PageOutcome outcome;
    // The file's name: the line is narrow; its tooltip holds the whole path.
    outcome.summary = QString("Saved %1 to %2.").arg(outcome_values_text(values), QFileInfo(path).fileName());
    // Made absolute, so that a path relative to the working directory still tells where the file
    // went.
    outcome.summary_tooltip = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    return outcome;
}

PageOutcome save_failed_outcome(const QString& path, const QString& error)
{
    PageOutcome outcome;
    outcome.problem = QString("Save failed: %1 could not be written (%2). An existing file was left as it was.")
                          .arg(QDir::toNativeSeparators(path), error);
    return outcome;
}

PageOutcome open_failed_outcome(const QString& path, const QString& error)
{
    PageOutcome outcome;
    outcome.problem =
        QString("Open File loaded nothing: %1 could not be read (%2).").arg(QDir::toNativeSeparators(path), error);
    return outcome;
}

// Tests for nothing loaded first, then for a partial load; a complete load passes both and returns
// an outcome with no text set.
PageOutcome opened_outcome(const QString& path, const ParamFileLoad& load)
{
    PageOutcome outcome;
    const QString shown = QDir::toNativeSeparators(path);
    // Has no full stop, since the two messages end it differently: for 2 it reads "2 of them are
    // on lines ended by LF alone", followed by a full stop or by the CR LF reminder.
    const QString lf_note = load.lf_ended == 0
        ? QString()
        : QString("\n%1 of them %2 on lines ended by LF alone").arg(load.lf_ended).arg(load.lf_ended == 1 ? "is" : "are");
    if (load.loaded == 0) {
        outcome.problem = QString("Open File loaded nothing: %1 holds no value for this model (%2 not loaded). "
                                  "Lines must end with CR LF and read 0xADDR=VALUE.")
                              .arg(shown, outcome_entries_text(load.not_loaded))
                        + (lf_note.isEmpty() ? QString() : lf_note + ".");
    } else if (!load.complete()) {
        outcome.problem = QString("Open File loaded only part of %1: %2 loaded, %3 not loaded (see the log).")
                              .arg(shown)
                              .arg(outcome_values_text(load.loaded))
                              .arg(outcome_entries_text(load.not_loaded))
                        + (lf_note.isEmpty() ? QString() : lf_note + "; parameter file lines must end with CR LF.");
        if (load.too_long)
            outcome.problem +=
                QString("\nThe file is longer than %1 bytes; the rest was not read.").arg(kParamFileReadLimit);
    }
    return outcome;
}
