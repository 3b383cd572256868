/*
 * Moves a row from one value state to another by writing its fields; nothing here talks to a drive
 * or a file. A row carries three separate facts: its current value with validity, origin and
 * failure mark, the value last seen in the drive, and the value last saved. before_download and
 * read_unproven form a pair, and the snapshot must be taken before read_from_drive overwrites the
 * row. download_settled comes after the reads, since it judges by the flags they leave.
 */
#include "params/row_values.h"

namespace row_values {

namespace {

// A value of the row's own, with no failed read against it.
void take_value(ZOLT_code& row, uint16_t raw, ValueOrigin origin)
{
    row.CurrentValue = raw;
    row.CurrentValueValid = true;
    row.ReadFailed = false;
    row.Origin = origin;
}

void drop_value(ZOLT_code& row)
{
    row.CurrentValue = 0;
    row.CurrentValueValid = false;
    row.ReadFailed = false;
    row.Origin = ValueOrigin::Unknown;
}

} // namespace

void read_from_drive(ZOLT_code& row, uint16_t raw)
{
    take_value(row, raw, ValueOrigin::Drive);
    drive_seen_holding(row, raw);
}

void read_failed(ZOLT_code& row) { row.ReadFailed = true; }

Before before_download(const ZOLT_code& row)
{
    return Before {row.CurrentValue, row.CurrentValueValid, row.DriveValue, row.DriveValueKnown, row.ReadFailed,
                   row.Origin};
}

// The snapshot's read_failed is not put back: the row ends up marked as failed whatever its mark
// was before.
void read_unproven(ZOLT_code& row, const Before& before)
{
    row.CurrentValue = before.value;
    row.CurrentValueValid = before.valid;
    row.DriveValue = before.drive_value;
    row.DriveValueKnown = before.drive_known;
    row.Origin = before.origin;
    row.ReadFailed = true;
}

void download_settled(ZOLT_code& row)
{
    if (row.FirstMenu || !row.CurrentValueValid)
        return;
    // A typed 50 with the drive known to hold 50 becomes Drive; with the drive at 40 it becomes
    // Unknown. A failed read gives Unknown even when the two values agree.
    const bool drive_holds_it = !row.ReadFailed && row.DriveValueKnown && row.DriveValue == row.CurrentValue;
    row.Origin = drive_holds_it ? ValueOrigin::Drive : ValueOrigin::Unknown;
}

void typed(ZOLT_code& row, uint16_t raw) { take_value(row, raw, ValueOrigin::Typed); }

void loaded_from_file(ZOLT_code& row, uint16_t raw) { take_value(row, raw, ValueOrigin::File); }

void taken_from_comparison(ZOLT_code& row, uint16_t raw) { loaded_from_file(row, raw); }

void cleared(ZOLT_code& row) { drop_value(row); }

void reset(ZOLT_code& row)
{
    drop_value(row);
    // Only the flag is cleared and DriveValue keeps its old number, so DriveValue means something
    // only while DriveValueKnown is set.
    row.DriveValueKnown = false;
}

void fresh(ZOLT_code& row)
{
    reset(row);
    row.DriveValue = 0;
    row.SavedValue = 0;
    row.SavedValueKnown = false;
}

void connection_changed(ZOLT_code& row)
{
    // Without this, choose_changed_rows would compare against the value of an earlier drive and
    // could leave out a row that needs writing.
    row.DriveValueKnown = false;
    row.ReadFailed = false;
    if (row.Origin == ValueOrigin::Drive)
        row.Origin = ValueOrigin::Unknown;
}

void drive_seen_holding(ZOLT_code& row, uint16_t raw)
{
    row.DriveValue = raw;
    row.DriveValueKnown = true;
}

void drive_value_unknown(ZOLT_code& row) { row.DriveValueKnown = false; }

void saved(ZOLT_code& row, uint16_t raw)
{
    row.SavedValue = raw;
    row.SavedValueKnown = true;
}

ZOLT_code with_value(const ZOLT_code& row, uint16_t raw)
{
    // Origin, ReadFailed and the drive and saved values still come from the source row; they do
    // not describe raw.
    ZOLT_code copy = row;
    copy.CurrentValue = raw;
    copy.CurrentValueValid = true;
    return copy;
}

} // namespace row_values
