// Comparing two sets of parameter values row by row: the list against a file, a file against a
// file, or a file against the drive. Plain C++, shared by the compare dialog and the command line.
#pragma once

#include "catalog/ZOLT_data.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One value per catalogue row (same index); none where that side holds no value.
using RowValues = std::vector<std::optional<uint16_t>>;

// The valid values of rows (CurrentValue where CurrentValueValid), by catalogue index.
RowValues current_values(std::span<const ZOLT_code> rows);

enum class DiffKind {
    Different,  // both sides hold a value, and they differ
    OnlyLeft,   // only the left side holds a value
    OnlyRight,  // only the right side holds a value
};

struct DiffRow {
    size_t row = 0;          // catalogue index
    std::string code;        // "P0.10"
    std::string name;
    DiffKind kind = DiffKind::Different;
    std::optional<uint16_t> left, right;
    std::string left_text, right_text;  // the values as the list shows them; empty where absent
};

// Every parameter row where left and right differ, in catalogue order. Value texts are the
// rows' display texts of each raw value.
std::vector<DiffRow> diff_values(std::span<const ZOLT_code> rows, const RowValues& left, const RowValues& right);
// The same, leaving out the rows marked in not_compared (by catalogue index): rows whose value a
// side could not read, so that it is unknown there rather than absent.
std::vector<DiffRow> diff_values(std::span<const ZOLT_code> rows, const RowValues& left, const RowValues& right,
                                 const std::vector<bool>& not_compared);

// The number of values held.
size_t value_count(const RowValues& values);

// One line of the command line's diff: code, name and both value texts separated by tabs;
// "(none)" stands for a side without a value.
std::string diff_line(const DiffRow& row);
