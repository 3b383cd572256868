/*
 * Compares two value sets that share the catalogue's index and yields one DiffRow per differing
 * parameter. A caller builds each side as RowValues, for instance with current_values, passes both
 * to diff_values and can print the results with diff_line. The comparison works on raw 16-bit
 * values; texts are made only for rows already found to differ.
 */
#include "params/param_diff.h"

#include "catalog/parameter_code.h"
#include "catalog/value_encoding.h"
#include "params/row_values.h"

#include <algorithm>

namespace {

// Formats raw through a row made by with_value, so the text follows this row's kind and options
// whatever value the row itself holds.
std::string value_text(const ZOLT_code& row, uint16_t raw)
{
    return PrintValue(row_values::with_value(row, raw));
}

// A side shorter than the catalogue counts as having no value for the remaining rows, instead of
// being read past its end.
std::optional<uint16_t> at(const RowValues& values, size_t i)
{
    return i < values.size() ? values[i] : std::nullopt;
}

} // namespace

RowValues current_values(std::span<const ZOLT_code> rows)
{
    RowValues values(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].FirstMenu && rows[i].CurrentValueValid)
            values[i] = rows[i].CurrentValue;
    return values;
}

size_t value_count(const RowValues& values)
{
    return size_t(std::count_if(values.begin(), values.end(), [](const auto& v) { return v.has_value(); }));
}

std::vector<DiffRow> diff_values(std::span<const ZOLT_code> rows, const RowValues& left, const RowValues& right)
{
    return diff_values(rows, left, right, {});
}

std::vector<DiffRow> diff_values(std::span<const ZOLT_code> rows, const RowValues& left, const RowValues& right,
                                 const std::vector<bool>& not_compared)
{
    std::vector<DiffRow> out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ZOLT_code& row = rows[i];
        if (row.FirstMenu || (i < not_compared.size() && not_compared[i]))
            continue;
        const auto l = at(left, i);
        const auto r = at(right, i);
        // Two empty optionals compare equal, so a row absent on both sides is dropped here. Past
        // this point at least one side has a value, which the choice of kind below relies on.
        if (l == r)
            continue;
        DiffRow d;
        d.row = i;
        d.code = parameter_code(row.GroupAddr, row.SerialAddr);
        d.name = row.Name;
        d.kind = !l ? DiffKind::OnlyRight : !r ? DiffKind::OnlyLeft : DiffKind::Different;
        d.left = l;
        d.right = r;
        if (l)
            d.left_text = value_text(row, *l);
        if (r)
            d.right_text = value_text(row, *r);
        // Different raw values may read alike (an option value outside the row's options); the
        // raw values then tell them apart.
        if (l && r && d.left_text == d.right_text) {
            d.left_text += " (raw " + std::to_string(*l) + ")";
            d.right_text += " (raw " + std::to_string(*r) + ")";
        }
        out.push_back(std::move(d));
    }
    return out;
}

std::string diff_line(const DiffRow& row)
{
    auto text = [](const std::optional<uint16_t>& v, const std::string& t) { return v ? t : std::string("(none)"); };
    return row.code + "\t" + row.name + "\t" + text(row.left, row.left_text) + "\t" + text(row.right, row.right_text);
}
