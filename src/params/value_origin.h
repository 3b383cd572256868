// Where the rows' values came from, and what that means for the list, Save and a new
// connection. Plain C++, shared by the parameter page and its tests.
#pragma once

#include "catalog/ZOLT_data.h"

#include <cstddef>
#include <span>
#include <vector>

// After a DownLoad (complete or not): a row holding the value the drive of this connection was
// seen to hold (read now or earlier, or confirmed by a write) has the origin Drive; every other
// row holding a value, the rows the DownLoad did not reach or failed to read among them, has the
// origin Unknown: its value is not what this drive was seen to hold.
void settle_origins_after_download(std::span<ZOLT_code> rows);

// A new connection: nothing read from the previous one is the drive's any more. Values stay
// (they are the user's working set); remembered drive values, read failures and the origin Drive
// are forgotten.
void forget_drive_values(std::span<ZOLT_code> rows);
// The same for the rows of every catalogue: a model applied later keeps its values, not what
// an earlier connection's drive held.
void forget_drive_values_of_every_model();

// A row the list shows as not read from this drive: it holds a value of unknown standing (see
// count_rows_of_unknown_standing), or a file's value where the drive of this connection was seen
// to hold another.
bool not_read_from_drive(const ZOLT_code& row);
// Parameter rows holding a value that is not read from this drive (not_read_from_drive).
size_t count_rows_not_read(std::span<const ZOLT_code> rows);
// Parameter rows holding a value of unknown standing: origin Unknown (not read by the last
// DownLoad, or read from an earlier drive), or the last read failed. What makes Save ask after
// a DownLoad; a list whose other values came from a file or the editor saves without a question.
size_t count_rows_of_unknown_standing(std::span<const ZOLT_code> rows);
// A copy of the rows in which the rows not read from this drive hold no value: what "save only
// what was read" saves.
std::vector<ZOLT_code> without_rows_not_read(std::span<const ZOLT_code> rows);

// After a Save: each parameter row to which `written` (the rows as they were saved, in the same
// order) gives a value now counts as saved with that value.
void remember_saved_values(std::span<ZOLT_code> rows, std::span<const ZOLT_code> written);
// Parameter rows holding a value that no Save has written: read, loaded or typed since.
size_t count_unsaved_values(std::span<const ZOLT_code> rows);
// A parameter row holding a value typed in the editor that neither a Save has written nor the
// drive has confirmed (an UpLoad): a DownLoad or Open File that replaces it loses it for good.
bool typed_not_taken(const ZOLT_code& row);
size_t count_typed_not_taken(std::span<const ZOLT_code> rows);
