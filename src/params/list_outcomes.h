// What the parameter page's commands did, in the words the page shows, and for DownLoad and
// UpLoad in the words the command line shares. Plain Qt Core, no widgets.
#pragma once

#include "catalog/ZOLT_data.h"
#include "params/param_file.h"
#include "params/transfers.h"

#include <QString>

#include <cstddef>
#include <span>
#include <string>

// A DownLoad or UpLoad (verb "DownLoad" or "UpLoad"): one or two sentences on what it did, and a
// report of what failed or was left out (empty when nothing was); see transfer_report.h.
struct TransferOutcome {
    std::string summary;
    std::string report;
};
TransferOutcome transfer_outcome(const std::string& verb, const TransferSummary& summary,
                                 std::span<const ZOLT_code> rows);

// A page command's outcome: the side panel's summary line and its tooltip, and the text of a
// problem box (empty: nothing to report).
struct PageOutcome {
    QString summary;
    QString summary_tooltip;
    QString problem;
};

// DownLoad and UpLoad on the page: the transfer's outcome, a DownLoad's report pointing at the red
// rows.
PageOutcome page_transfer_outcome(const std::string& verb, const TransferSummary& summary,
                                  std::span<const ZOLT_code> rows);
// Save wrote `values` values to path, or failed with error.
PageOutcome saved_outcome(const QString& path, size_t values);
PageOutcome save_failed_outcome(const QString& path, const QString& error);
// Open File could not read path, or read it with load's result (a problem only when it loaded
// nothing or only part).
PageOutcome open_failed_outcome(const QString& path, const QString& error);
PageOutcome opened_outcome(const QString& path, const ParamFileLoad& load);
