#include "params/value_origin.h"

#include "catalog/model_registry.h"
#include "params/row_values.h"

#include <algorithm>

namespace {

// A value of unknown standing: not reached or not read by the last DownLoad, its read failed, or
// it was read from an earlier drive.
bool unsure_value(const ZOLT_code& row)
{
    return !row.FirstMenu && row.CurrentValueValid && (row.Origin == ValueOrigin::Unknown || row.ReadFailed);
}

// A file's value over another value that the drive of this connection was seen to hold (loaded or
// taken in the comparison after a DownLoad): the file's, not the drive's.
bool file_value_over_drive_value(const ZOLT_code& row)
{
    return !row.FirstMenu && row.CurrentValueValid && row.Origin == ValueOrigin::File && row.DriveValueKnown
        && row.DriveValue != row.CurrentValue;
}

} // namespace

void settle_origins_after_download(std::span<ZOLT_code> rows)
{
    for (ZOLT_code& row : rows)
        row_values::download_settled(row);
}

void forget_drive_values(std::span<ZOLT_code> rows)
{
    for (ZOLT_code& row : rows)
        row_values::connection_changed(row);
}

void forget_drive_values_of_every_model()
{
    for (ZOLT_data* catalogue : all_catalogues())
        forget_drive_values(catalogue->ZOLT_code);
}

bool not_read_from_drive(const ZOLT_code& row) { return unsure_value(row) || file_value_over_drive_value(row); }

size_t count_rows_not_read(std::span<const ZOLT_code> rows)
{
    return size_t(std::count_if(rows.begin(), rows.end(), not_read_from_drive));
}

size_t count_rows_of_unknown_standing(std::span<const ZOLT_code> rows)
{
    return size_t(std::count_if(rows.begin(), rows.end(), unsure_value));
}

std::vector<ZOLT_code> without_rows_not_read(std::span<const ZOLT_code> rows)
{
    std::vector<ZOLT_code> kept(rows.begin(), rows.end());
    for (ZOLT_code& row : kept)
        if (not_read_from_drive(row))
            row_values::cleared(row);
    return kept;
}

void remember_saved_values(std::span<ZOLT_code> rows, std::span<const ZOLT_code> written)
{
    for (size_t i = 0; i < rows.size() && i < written.size(); ++i)
        if (!written[i].FirstMenu && written[i].CurrentValueValid)
            row_values::saved(rows[i], written[i].CurrentValue);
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
