// The unit a monitor item's name states ("Bus voltage (unit: 0.1V)", "U0-02 Bus voltage (V)").
// The catalogue's records carry the unit itself (ZOLT_display::unit); this reads the name, so that
// a column head does not repeat a unit the name already gives, and so that the records can be
// checked against their names.
#pragma once

#include <string>
#include <string_view>

// The unit a monitor item's name states in parentheses, without its scale ("0.01Hz" gives "Hz");
// empty when the name states none, only a count ("unit: 1"), something that is no unit, or two
// different units ("(V)/current (mA)").
std::string monitor_unit(std::string_view name);
