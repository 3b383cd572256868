// The parameter list's row texts, one TTempItem per catalogue row (same index).
#pragma once

#include "catalog/ZOLT_data.h"
#include "catalog/parameter_code.h"
#include "params/origin_marks.h"

#include <span>
#include <string>
#include <vector>

struct TTempItem {
    bool FirstMenu = false;
    bool Checked = false;  // header rows: the group is expanded
    std::string Code;
    std::string CurrentString;
    std::string MinString;
    std::string MaxString;
    std::string Unit;
    // The value needs a look: its last read failed, it lies outside the row's limits, or an
    // option field matches no option. The list shows it in red.
    bool Alert = false;
    // Where the value came from: the list marks a value not read from the drive of this
    // connection (grey italics, blue italics for a typed one) and names its origin in a tooltip.
    OriginMark Mark = OriginMark::None;
    std::string OriginText;
};

// Row texts of the active catalogue, the process session's rows (params/session.h); rebuilt by
// Gui_list_update. Window thread only.
extern std::vector<TTempItem>& tempData;

// Text of the "Function Code" column for a header or parameter row.
std::string code_text(const ZOLT_code& row);
// A raw number as a row of the kind shows it: the exact decimal quotient for the fixed-point
// kinds (5000 at "0.01" gives "50.00"), nothing for option kinds.
std::string raw_value_text(int32_t raw, const std::string& types);
// Texts of the "Min", "Max" and "Unit" columns of a parameter row.
std::string min_text(const ZOLT_code& row);
std::string max_text(const ZOLT_code& row);
std::string unit_text(const ZOLT_code& row);

// Replaces items by one entry per row with the texts of the list (all groups collapsed) and
// writes the timing trace line "t: <ns> ns,  <ms> ms <n>". Every row that still holds a valid
// value shows it: a value the list hides would still be saved and uploaded.
void rebuild_list_rows(std::span<const ZOLT_code> rows, std::vector<TTempItem>& items);

// Sets CurrentString, Alert and the origin mark of every parameter row's item from the catalogue
// row (PrintValue when the value is valid, else empty); header items are not touched. Does nothing when the item
// list does not belong to these rows (different length).
void refresh_current_strings(std::span<const ZOLT_code> rows, std::vector<TTempItem>& items);
// The same for one parameter row and its item.
void refresh_current_string(const ZOLT_code& row, TTempItem& item);

// A valid value outside the row's own limits (limits that refer to another row are not checked).
bool value_outside_limits(const ZOLT_code& row);

// Reset: collapses every group, empties every value text, and clears every row's value and
// what is known of the drive's value.
void reset_list_rows(std::span<ZOLT_code> rows, std::vector<TTempItem>& items);
