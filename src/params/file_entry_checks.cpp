/*
 * Checks the entry lines of a parameter file against the catalogue rows before they are used.
 * Lines and rows meet through the text key that param_key gives, and the resulting problems then
 * drive the other two functions: one tells whether a harmful problem is among them, the other
 * clears the rows concerned. Harmless repeats pass through both without effect.
 */
#include "params/file_entry_checks.h"

#include "catalog/parameter_code.h"
#include "catalog/value_encoding.h"
#include "params/list_rows.h"
#include "params/row_values.h"

#include <unordered_map>
#include <unordered_set>

std::string FileEntryProblem::text() const
{
    return "line " + std::to_string(line) + ": " + key + (code.empty() ? std::string() : " (" + code + ")") + ": "
         + what;
}

std::vector<FileEntryProblem> check_file_entries(const ParamEntries& entries, std::span<const ZOLT_code> rows)
{
    // Heading rows (FirstMenu) are left out, so an entry with such a key counts as one of no row.
    // The pointers refer into rows, which must outlive the map.
    std::unordered_map<std::string, const ZOLT_code*> row_of_key;
    for (const ZOLT_code& row : rows)
        if (!row.FirstMenu)
            row_of_key.emplace(param_key(row), &row);

    std::vector<FileEntryProblem> problems;
    std::unordered_map<std::string, const ParamEntries::Line*> last_of_key;
    for (const ParamEntries::Line& entry : entries.entry_lines) {
        const auto row = row_of_key.find(entry.key);
        FileEntryProblem problem;
        problem.line = entry.number;
        problem.key = entry.key;
        if (row != row_of_key.end())
            problem.code = parameter_code(row->second->GroupAddr, row->second->SerialAddr);

        // Holds the latest line of this key, not its first. Values 5, 7, 7 therefore give a
        // harmful repeat at the second line and a harmless one at the third.
        const ParamEntries::Line*& last = last_of_key[entry.key];
        if (last) {
            // A copy, because the same line may also break its limits and then adds a second
            // problem of its own, harmful even where the repeat is harmless.
            FileEntryProblem repeat = problem;
            repeat.harmless = last->value == entry.value;
            repeat.what = repeat.harmless
                ? "repeats line " + std::to_string(last->number) + " with the same value " + std::to_string(entry.value)
                : "given again with another value: " + std::to_string(entry.value) + " here, "
                      + std::to_string(last->value) + " on line " + std::to_string(last->number);
            problems.push_back(std::move(repeat));
        }
        last = &entry;
        if (row == row_of_key.end())
            continue;
        // The value is tried in a copy of the row, so the limits are judged without touching the
        // list.
        const ZOLT_code with_value = row_values::with_value(*row->second, entry.value);
        if (value_outside_limits(with_value)) {
            problem.what = std::to_string(entry.value) + " reads " + PrintValue(with_value)
                         + ", outside its limits " + min_text(with_value) + " to " + max_text(with_value);
            problems.push_back(std::move(problem));
        }
    }
    return problems;
}

bool any_harmful(std::span<const FileEntryProblem> problems)
{
    for (const FileEntryProblem& problem : problems)
        if (!problem.harmless)
            return true;
    return false;
}

size_t leave_out_problem_rows(std::span<ZOLT_code> rows, std::span<const FileEntryProblem> problems)
{
    // Rows are cleared by key, so one harmful line drops the parameter's value even if another
    // line gave a good one. Rows without a valid value are not counted, so the file's values must
    // be in the rows before this runs.
    std::unordered_set<std::string> keys;
    for (const FileEntryProblem& problem : problems)
        if (!problem.harmless)
            keys.insert(problem.key);
    size_t left_out = 0;
    for (ZOLT_code& row : rows) {
        if (row.FirstMenu || !row.CurrentValueValid || !keys.contains(param_key(row)))
            continue;
        row_values::cleared(row);
        ++left_out;
    }
    return left_out;
}
