// Parameter files: "model=NAME" then one "0x%04X=%d" line per valid parameter, CR LF endings.
// Plain C++ (Qt Core only); the parameter page and the command line share it.
#pragma once

#include "catalog/ZOLT_data.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Files are read with one read of at most this many bytes; a longer file is reported, and
// its line cut by the limit is not read.
inline constexpr qint64 kParamFileReadLimit = 100000;

// A row's key in the file: "0x%04X" of its parameter address ("0xF00A").
std::string param_key(const ZOLT_code& row);

// The file text for the rows: the model line naming `model` ("model=EVRO"; "model=ARVO" for rows
// of no model, as files always said before they named their model), then every valid parameter
// row in catalogue order. Readers take the model line for no value, so any reader of the format
// still reads the file.
std::string param_file_text(std::span<const ZOLT_code> rows, std::string_view model);

// Entries of a file text: key (compared exactly) to a 16-bit register value; a later key wins.
// A line counts only when it splits at "=" into exactly two parts and the value is an unsigned
// decimal number that is a 16-bit register value: 0..65535, or 4294934528..4294967295 as the
// 32-bit form of a negative 16-bit value (its low 16 bits are taken). Any other number would
// change into another value, so its line is ignored with a log line.
//
// Lines end with CR LF. Lines ended by LF alone are not read: the text between two CR LF that
// holds them is split at each LF only to count them (and name their keys), one line each, so a
// file whose line ends change halfway reports every entry it lost.
struct ParamEntries {
    std::unordered_map<std::string, uint16_t> values;
    size_t unusable_lines = 0;  // lines other than the model line that gave no entry
    size_t lf_ended_lines = 0;  // of those, lines ended by LF alone
    std::vector<std::string> unusable_keys;  // the text before "=" of each unusable line that has one
    std::string model;  // the model the first line names ("model=EVRO"); empty when it names none
    // Every entry in file order, with its line (counted from 1), for checks that name lines.
    struct Line {
        size_t number = 0;
        std::string key;
        uint16_t value = 0;
    };
    std::vector<Line> entry_lines;
};
ParamEntries read_param_entries(std::string_view text);
std::unordered_map<std::string, uint16_t> parse_param_entries(std::string_view text);

// Stores the entry of every parameter row whose key ("0x%04X" of its address) has one; other rows
// keep their values. A loaded row's value has the origin File. Returns the number of rows loaded.
size_t apply_param_entries(std::span<ZOLT_code> rows, const std::unordered_map<std::string, uint16_t>& entries);

// The value each row would take from entries, by catalogue index; none for header rows and rows
// without an entry.
std::vector<std::optional<uint16_t>> entry_values(std::span<const ZOLT_code> rows,
                                                  const std::unordered_map<std::string, uint16_t>& entries);

// Save: writes the rows' file text to path through a temporary file that replaces path only once
// the whole text is on disk, so a failed save leaves an existing file as it was. Logs the outcome;
// on failure `error` (when given) gets the reason.
bool save_param_file(const QString& path, std::span<const ZOLT_code> rows, std::string_view model,
                     QString* error = nullptr);

// What a load did, for the message the user sees.
struct ParamFileLoad {
    QString error;              // the file could not be opened or read (then no row changed)
    size_t loaded = 0;          // rows that took a value
    size_t not_loaded = 0;      // lines that gave no value: unusable, or a key of no row here
    size_t lf_ended = 0;        // of the not loaded lines, those ended by LF alone
    bool too_long = false;      // the file is longer than kParamFileReadLimit
    std::string model;          // the model the file names; empty when it names none
    bool complete() const { return error.isEmpty() && loaded > 0 && not_loaded == 0 && !too_long; }
};

// Reads at most kParamFileReadLimit bytes of path and parses its entries. A file that cannot be
// opened or read (an empty file reads as end of file) is logged, with verb in front, and gives none.
std::optional<std::unordered_map<std::string, uint16_t>> read_param_file_entries(const QString& path,
                                                                                const char* verb = "Open File");
// The same, with what could not be read: every line that gave no entry, and too_long (when
// given) set for a file longer than the limit.
std::optional<ParamEntries> read_param_file(const QString& path, const char* verb, bool* too_long = nullptr);

// Catalogue indices of the parameter rows whose key is among keys.
std::vector<bool> rows_with_keys(std::span<const ZOLT_code> rows, std::span<const std::string> keys);

// Open File: reads at most kParamFileReadLimit bytes of path and applies its entries. A file that
// cannot be opened or read (an empty file reads as end of file) is logged and changes no row.
// In a file longer than the limit, the line cut by the limit is not read. Rows that take a value
// lose their ReadFailed mark.
bool load_param_file(const QString& path, std::span<ZOLT_code> rows, ParamFileLoad* report = nullptr);
