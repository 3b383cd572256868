// A small catalogue shaped like the real ones (header rows, "F" groups, group 0x1F without RAM
// address, an "A" group, option rows of every kind, reference limits), and helpers to make it
// or a real model the active catalogue.
#pragma once

#include "catalog/ZOLT_data.h"
#include "catalog/model_registry.h"

#include <gtest/gtest.h>

#include <string_view>

// Makes the fixture the active catalogue, all values cleared. Its rows:
//   0  header F0 "Basic function group"
//   1  P0.01 Hex "Control mode"            2  P0.02 Hex "Command source selection"
//   3  P0.10 0.01 Hz 5000..32000            4  P0.12 0.01 Hz P0-14..P0-10
//   5  P0.15 0.1 KHz 5..160                 6  P0.16 signed 0.1 % -1000..1000
//   7  header 1F "Para. No. Management"     8  PP.00 "User password " 0..65535
//   9  PP.01 Hex "Parameter initialisation"
//  10  header A5 "Control optimisation"    11  A5.00 0.01 Hz 0..1500
//  12  header F7 "Keys and display"        13  P7.05 Bit, 16 fields
//  14  P7.06 Dec, 2 fields
ZOLT_data& activate_fixture();
inline constexpr size_t kFixtureParameterRows = 11;

// Makes a compiled-in model active with all values cleared. Fails (use in ASSERT_TRUE) for a
// model the tool does not know or whose catalogue has no rows: a broken catalogue is an error.
::testing::AssertionResult activate_real_model(std::string_view model);

// Index of the row with this group and number (header rows excluded); -1 when missing.
int row_index(uint16_t group, uint16_t serial);
ZOLT_code& row_at(uint16_t group, uint16_t serial);
// Gives the row this value, as if read (the value counts as valid).
void set_row_value(uint16_t group, uint16_t serial, uint16_t value);
