#include "params/value_origin.h"

#include "catalog/model_registry.h"

#include <algorithm>

namespace {

bool holds_drive_value(const ZOLT_code& row)
{
    return row.CurrentValueValid && !row.ReadFailed && row.DriveValueKnown && row.DriveValue == row.CurrentValue;
}

bool unsure_value(const ZOLT_code& row)
{
    return !row.FirstMenu && row.CurrentValueValid && (row.Origin == ValueOrigin::Unknown || row.ReadFailed);
}

} // namespace

void settle_origins_after_download(std::span<ZOLT_code> rows)
{
    for (ZOLT_code& row : rows) {
        if (row.FirstMenu || !row.CurrentValueValid)
            continue;
        row.Origin = holds_drive_value(row) ? ValueOrigin::Drive : ValueOrigin::Unknown;
    }
}

void forget_drive_values(std::span<ZOLT_code> rows)
{
    for (ZOLT_code& row : rows) {
        row.DriveValueKnown = false;
        row.ReadFailed = false;
        if (row.Origin == ValueOrigin::Drive)
            row.Origin = ValueOrigin::Unknown;
    }
}

void forget_drive_values_of_every_model()
{
    for (ZOLT_data* catalogue : all_catalogues())
        forget_drive_values(catalogue->ZOLT_code);
}

bool not_read_from_drive(const ZOLT_code& row) { return unsure_value(row); }

size_t count_rows_not_read(std::span<const ZOLT_code> rows)
{
    return size_t(std::count_if(rows.begin(), rows.end(), unsure_value));
}

std::vector<ZOLT_code> without_rows_not_read(std::span<const ZOLT_code> rows)
{
    std::vector<ZOLT_code> kept(rows.begin(), rows.end());
    for (ZOLT_code& row : kept)
        if (unsure_value(row))
            row.CurrentValueValid = false;
    return kept;
}

void remember_saved_values(std::span<ZOLT_code> rows, std::span<const ZOLT_code> written)
{
    for (size_t i = 0; i < rows.size() && i < written.size(); ++i) {
        if (written[i].FirstMenu || !written[i].CurrentValueValid)
            continue;
        rows[i].SavedValue = written[i].CurrentValue;
        rows[i].SavedValueKnown = true;
    }
}

size_t count_unsaved_values(std::span<const ZOLT_code> rows)
{
    return size_t(std::count_if(rows.begin(), rows.end(), [](const ZOLT_code& row) {
        return !row.FirstMenu && row.CurrentValueValid && !(row.SavedValueKnown && row.SavedValue == row.CurrentValue);
    }));
}

bool typed_not_taken(const ZOLT_code& row)
{
    return !row.FirstMenu && row.CurrentValueValid && row.Origin == ValueOrigin::Typed
        && !(row.SavedValueKnown && row.SavedValue == row.CurrentValue)
        && !(row.DriveValueKnown && row.DriveValue == row.CurrentValue);
}

size_t count_typed_not_taken(std::span<const ZOLT_code> rows)
{
    return size_t(std::count_if(rows.begin(), rows.end(), typed_not_taken));
}
