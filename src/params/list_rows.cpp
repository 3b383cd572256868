/*
 * Turns catalogue rows into the strings the parameter list shows, with items and rows paired by
 * index. rebuild_list_rows sizes the item list and writes the texts that follow from a row's
 * definition, then hands over to refresh_current_strings for what follows from its present value.
 * After a value change a refresh is enough; after the rows themselves change, a rebuild has to
 * come first. Limit texts and the limit check both ask min_reference and max_reference before they
 * take a limit as a number.
 */
#include "params/list_rows.h"

#include "base/diag.h"
#include "catalog/limits.h"
#include "catalog/value_encoding.h"
#include "params/row_values.h"
#include "params/value_origin.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>


std::string code_text(const ZOLT_code& row)
{
    if (row.FirstMenu)
        return "◆ " + group_tag(row.GroupAddr) + " " + row.Name;
    char number[16];
    std::snprintf(number, sizeof number, ".%02d ", int(row.SerialAddr));
    return "├─◆ " + group_tag(row.GroupAddr) + number + row.Name;
}

// Integer arithmetic keeps every digit exact.
std::string raw_value_text(int32_t limit, const std::string& types)
{
    const int decimals = kind_decimals(types);
    if (decimals < 0)
        return {};
    if (decimals == 0)
        return std::to_string(limit);
    int64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // The sign is written apart from the digits because integer division loses it for small
    // values: -5 with two decimals gives whole part 0 and fraction "5", padded to "05", so the
    // text is "-0.05". 64 bits leave room for the magnitude of the lowest 32-bit number.
    const int64_t magnitude = std::llabs(int64_t(limit));
    std::string fraction = std::to_string(magnitude % scale);
    fraction.insert(0, size_t(decimals) - fraction.size(), '0');
    return (limit < 0 ? "-" : "") + std::to_string(magnitude / scale) + "." + fraction;
}

std::string min_text(const ZOLT_code& row)
{
    if (auto ref = min_reference(row.MinValue))
        return ref->text;
    return raw_value_text(row.MinValue, row.Types);
}

std::string max_text(const ZOLT_code& row)
{
    if (auto ref = max_reference(row.MaxValue))
        return ref->text;
    return raw_value_text(row.MaxValue, row.Types);
}

std::string unit_text(const ZOLT_code& row) { return row.Types + row.Unit; }

void rebuild_list_rows(std::span<const ZOLT_code> rows, std::vector<TTempItem>& items)
{
    const size_t n = rows.size();
    items.assign(n, TTempItem {});
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < n; ++i) {
        const ZOLT_code& row = rows[i];
        TTempItem& item = items[i];
        item.FirstMenu = row.FirstMenu;
        item.Code = code_text(row);
        if (!row.FirstMenu) {
            item.MinString = min_text(row);
            item.MaxString = max_text(row);
            item.Unit = unit_text(row);
        }
        item.Checked = false;
    }
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    Trace("t:", int64_t(ns), "ns, ", int64_t(ns / 1000000), "ms", n);
    // Needs items at its final length, since the refresh returns at once on a length mismatch.
    refresh_current_strings(rows, items);
}

bool value_outside_limits(const ZOLT_code& row)
{
    if (row.FirstMenu || !row.CurrentValueValid || kind_decimals(row.Types) < 0)
        return false;
    // Limits are compared with the raw value, without scaling. A signed row reads its 16 bits as
    // two's complement: 65535 becomes -1 and falls below a minimum of 0, while an unsigned row
    // keeps 65535.
    const int32_t value = row.Signed ? int32_t(int16_t(row.CurrentValue)) : int32_t(row.CurrentValue);
    if (!min_reference(row.MinValue) && value < row.MinValue)
        return true;
    return !max_reference(row.MaxValue) && value > row.MaxValue;
}

void refresh_current_strings(std::span<const ZOLT_code> rows, std::vector<TTempItem>& items)
{
    if (items.size() != rows.size())
        return;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].FirstMenu)
            continue;
        refresh_current_string(rows[i], items[i]);
    }
}

void refresh_current_string(const ZOLT_code& row, TTempItem& item)
{
    item.CurrentString = row.CurrentValueValid ? PrintValue(row) : std::string();
    item.Alert = row.ReadFailed || value_outside_limits(row) || has_unknown_option(row);
    item.Mark = origin_mark(row);
    item.OriginText = origin_text(row);
}

void reset_list_rows(std::span<ZOLT_code> rows, std::vector<TTempItem>& items)
{
    // Code, limit and unit texts stay, so no rebuild is needed afterwards. Items and rows are
    // walked in separate loops and need not match in length.
    for (TTempItem& item : items) {
        if (item.FirstMenu)
            item.Checked = false;
        else
            item.CurrentString.clear();
    }
    for (TTempItem& item : items) {
        item.Alert = false;
        item.Mark = OriginMark::None;
        item.OriginText.clear();
    }
    for (ZOLT_code& row : rows)
        row_values::reset(row);
}
