// What a DownLoad or UpLoad tells the user when it did not do everything: one short text for a
// message box or the command line, empty when all went well.
#pragma once

#include "catalog/ZOLT_data.h"
#include "params/transfers.h"

#include <span>
#include <string>

// "DownLoad: 620 read, 6 failed (P6.21 P6.22 ...)", followed by where the drive stopped answering
// and how many rows were not reached. verb is "DownLoad" or "UpLoad" ("written" for the latter).
// Empty when nothing failed and nothing was left out (a transfer the user cancelled with no
// failure says nothing either: the user knows).
std::string transfer_report(const std::string& verb, const TransferSummary& summary,
                            std::span<const ZOLT_code> rows);
