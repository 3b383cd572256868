// The one drive catalogue of the tests, shaped like the real ones (header rows, "F" groups,
// group 0x1F without RAM address, an "A" group, option rows of every kind, limits that refer to
// other rows, a monitor list laid out as the real models'), served by simulated drives and made
// the active catalogue by the window and transfer tests; and helpers to make it or a real model
// the active catalogue.
#pragma once

#include "catalog/ZOLT_data.h"
#include "catalog/model_registry.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

// Model "FIXTURE": running frequency 0x1002, command source 0x0002 (RAM address of P0.02),
// frequency source 0x0003 with value 9 (no row: a simulated drive keeps it as a plain register).
// Rows (index: code, kind, what):
//   0  header F0 "Basic function group"
//   1  P0.01 Hex {0, 1} "Control mode"      2  P0.02 Hex {0, 1, 2} "Command source selection"
//   3  P0.10 0.01 Hz 5000..32000 "Max. frequency"
//   4  P0.12 0.01 Hz P0-14..P0-10 "Upper limit frequency" (P0.14 itself is no row of this
//      catalogue: see the variant below)
//   5  P0.15 0.1 KHz 5..160 "Carrier frequency"     6  P0.16 signed 0.1 % -1000..1000 "Offset"
//   7  header 1F "Para. No. Management"      8  PP.00 "User password " 0..65535
//   9  PP.01 Hex {0, 1} "Parameter initialisation"
//  10  header A5 "Control optimisation"     11  A5.00 0.01 Hz 0..1500
//  12  header F7 "Keys and display"         13  P7.05 Bit, 16 fields "LED display"
//  14  P7.06 Dec, 2 fields of {0, 1} "Memory selection"
// Monitors (list index: register, style): 0 Null; 1: 0x1000 "0.01" communication set value;
// 2: 0x1001 "0.01" set frequency; 3: 0x1002 "0.01" running frequency; 4: 0x1003 "0.1" bus
// voltage; 5: 0x1004 "0.1" output voltage (same scale as 4); 6: 0x1005 "0.1" output current;
// 7: 0x7100 "0.01"; 8: 0x7128 "" (fault count); 9: 0x711E "0.1" signed (output torque);
// 10: 0x7101; 11: 0x711F; 12: 0x7129 (the U1 registers have listed neighbours, as in the real
// catalogues, so that a request may span them).
const ZOLT_data& test_catalogue();
inline constexpr size_t kTestParameterRows = 11;

// The same catalogue with two rows more for the simulated drive's limit checks: P0.14 "Lower
// limit frequency" 0..P0-12 after P0.12 (so that the upper and the lower limit refer to each
// other) and P7.07 "Terminal bits", Bit with two fields, after P7.06 (a Bit row whose value can
// have a bit beyond its fields).
const ZOLT_data& test_catalogue_with_limit_rows();

namespace monitor {
inline constexpr int Null = 0;
inline constexpr int SetFrequency = 2;
inline constexpr int BusVoltage = 4;
inline constexpr int OutputVoltage = 5;
inline constexpr int OperatingFrequency = 7;
inline constexpr int FaultCount = 8;
inline constexpr int OutputTorque = 9;
} // namespace monitor

// Makes the test catalogue the active catalogue, all values cleared (rows of their own, so that
// values stored in them never reach the catalogue that simulated drives serve).
ZOLT_data& activate_test_catalogue();

// Makes a compiled-in model active with all values cleared. Fails (use in ASSERT_TRUE) for a
// model the tool does not know or whose catalogue has no rows: a broken catalogue is an error.
::testing::AssertionResult activate_real_model(std::string_view model);

// Index of the row with this group and number in the active catalogue (header rows excluded);
// -1 when missing.
int row_index(uint16_t group, uint16_t serial);
ZOLT_code& row_at(uint16_t group, uint16_t serial);
// Gives the row this value, as if read (the value counts as valid).
void set_row_value(uint16_t group, uint16_t serial, uint16_t value);
