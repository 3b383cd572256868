// The one place where a parameter row's value state changes: its value and validity, what the
// drive was seen to hold, a failed read, where the value came from, and what a Save wrote. Each
// transition sets all of these together, so that no caller leaves a row half-changed (a value
// taken from a file still marked as read from the drive). Plain C++, no widgets.
#pragma once

#include "catalog/ZOLT_data.h"

#include <cstdint>
#include <optional>

namespace row_values {

// A DownLoad read raw from the drive: the row's value, and the value the drive holds.
void read_from_drive(ZOLT_code& row, uint16_t raw);
// A read of the row failed: it keeps its value, marked until a later read succeeds.
void read_failed(ZOLT_code& row);

// The value state of a row as a DownLoad found it, to give back when its words cannot be proven.
struct Before {
    uint16_t value = 0;
    bool valid = false;
    uint16_t drive_value = 0;
    bool drive_known = false;
    bool read_failed = false;
    ValueOrigin origin = ValueOrigin::Unknown;
};
Before before_download(const ZOLT_code& row);
// The words read for the row could not be proven: it gets back its earlier state, and fails.
void read_unproven(ZOLT_code& row, const Before& before);
// After a DownLoad: a value the drive of this connection was seen to hold counts as read from it
// (a typed value the drive confirmed too); any other value is of unknown standing.
void download_settled(ZOLT_code& row);

// A value typed or chosen in the value editor.
void typed(ZOLT_code& row, uint16_t raw);
// A value loaded by Open File.
void loaded_from_file(ZOLT_code& row, uint16_t raw);
// A file's value taken in the comparison: the file's, like a loaded one, not the drive's.
void taken_from_comparison(ZOLT_code& row, uint16_t raw);
// The editor's clean up (or OK on an empty entry), or a row left out of a save or an UpLoad:
// no value. What the drive holds stays known.
void cleared(ZOLT_code& row);
// Reset: no value, and the drive's value is forgotten too (a changed-only UpLoad then asks).
void reset(ZOLT_code& row);
// A row of a catalogue copy that starts from nothing: no value, nothing known of the drive,
// never saved (one drive of a fleet backup, a scratch copy for reading a drive).
void fresh(ZOLT_code& row);

// A new connection: what earlier drives held is forgotten; the value stays, and a value read
// from the drive becomes one of unknown standing.
void connection_changed(ZOLT_code& row);
// The drive was seen to hold raw: it confirmed a write of it, or a read-back or a read of the
// drive's values gave it. The row's own value is not touched.
void drive_seen_holding(ZOLT_code& row, uint16_t raw);
// A read of the drive's values did not give this row's: it is unknown.
void drive_value_unknown(ZOLT_code& row);

// A Save wrote raw for the row.
void saved(ZOLT_code& row, uint16_t raw);

// A copy of the row holding raw as its valid value, for the texts and checks of a value that is
// not (yet) the row's own: a file's value in a comparison or a check.
ZOLT_code with_value(const ZOLT_code& row, uint16_t raw);

} // namespace row_values
