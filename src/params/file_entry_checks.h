// Entries of a parameter file that the reader takes without a word but that should not reach a
// drive unseen: a key given twice with different values (the reader keeps the later one), and a
// value outside its row's limits. Plain C++, for `zolt-cli upload`.
#pragma once

#include "catalog/ZOLT_data.h"
#include "params/param_file.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

struct FileEntryProblem {
    size_t line = 0;        // the file line of the entry (counted from 1)
    std::string key;        // "0xF00A"
    std::string code;       // the row's code ("P0.10"); empty for a key of no row
    std::string what;       // "65000 reads 650.00, outside its limits 0.00 to 320.00"
    bool harmless = false;  // a key repeated with the same value: a warning only
    // "line 9: 0xF00A (P0.10): 65000 reads 650.00, outside its limits 0.00 to 320.00"
    std::string text() const;
};

// The problems of the entries, in file order. A key given again with another value than its
// line before is named at that later line; given again with the same value, it is a harmless
// repeat.
// Values are checked against the limits of the row with their key where those are plain numbers
// of a numeric kind; a limit that refers to another parameter, and option kinds, are not checked.
std::vector<FileEntryProblem> check_file_entries(const ParamEntries& entries, std::span<const ZOLT_code> rows);

// Whether any problem keeps the file from being written as it is.
bool any_harmful(std::span<const FileEntryProblem> problems);

// The rows of harmful problems take no value: as if the file held no entry for them, so that
// a partial upload leaves them out. Returns the number of rows left out.
size_t leave_out_problem_rows(std::span<ZOLT_code> rows, std::span<const FileEntryProblem> problems);
