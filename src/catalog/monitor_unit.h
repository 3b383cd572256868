// The unit of a monitor value, as its name states it ("Bus voltage (unit: 0.1V)", "U0-02 Bus
// voltage (V)"). The catalogues carry no unit of their own for monitor items.
#pragma once

#include <string>
#include <string_view>

// The unit a monitor item's name states in parentheses, without its scale ("0.01Hz" gives "Hz");
// empty when the name states none, only a count ("unit: 1"), something that is no unit, or two
// different units ("(V)/current (mA)").
std::string monitor_unit(std::string_view name);
