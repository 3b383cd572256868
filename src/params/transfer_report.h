// What a DownLoad or UpLoad tells the user: one line for the side status line after every
// transfer, and, when it did not do everything, a short report for a message box or the command
// line.
#pragma once

#include "catalog/ZOLT_data.h"
#include "params/transfers.h"

#include <span>
#include <string>

// The codes of the failed rows, at most `shown` of them, then " ..." ("P6.21 P6.22 ...").
std::string failed_row_codes(const TransferSummary& summary, std::span<const ZOLT_code> rows, size_t shown);

// Why a transfer stopped: its stop reason, or "the drive stopped answering at P0.10".
std::string stop_reason_text(const TransferSummary& summary);

// One or two sentences on a finished transfer ("DownLoad: 626 parameters read in 53 requests."),
// naming failures, refused block reads or writes, the rows an UpLoad left unwritten, and where
// it stopped.
std::string transfer_summary_text(const std::string& verb, const TransferSummary& summary);

// "DownLoad: 620 read, 6 failed (P6.21 P6.22 ...)", followed by where the drive stopped answering
// and how many rows were not reached. verb is "DownLoad" or "UpLoad" ("written" for the latter).
// Empty when nothing failed and nothing was left out (a transfer the user cancelled with no
// failure says nothing either: the user knows).
std::string transfer_report(const std::string& verb, const TransferSummary& summary,
                            std::span<const ZOLT_code> rows);
