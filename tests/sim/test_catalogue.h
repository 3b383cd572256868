// A small catalogue with one row of every kind that matters to the simulator's checks.
#pragma once

#include "catalog/ZOLT_data.h"

// Rows (parameter address: what it is):
//   0xF002 command source, Hex {0, 1, 2}        0xF003 frequency source, Hex {0..9}
//   0xF00A max. frequency 50.00..320.00 Hz      0xF00C upper limit: P0-14 .. P0-10
//   0xF00E lower limit: 0 .. P0-12              0xF011 acceleration time 0.0..6500.0 s
//   0xF015 signed offset -100.0..100.0 %        0xF500 Dec, units {0,1,2}, tens {0,1}
//   0xF501 Bit, two bits                        0xA104 plain 0..100
//   0x1F01 user password 0..65535 (no RAM address)
// Monitors: 0x1000.. "Communication set value", "Set frequency", "Runing frequency",
// "Bus voltage", "output voltage", "Output current"; 0x7100 "U1-00 Operating frequency (Hz)",
// 0x7128 "U1-40 Inverter current fault". ZOLT_RUN_HZ 0x1002, sources 0x0002 and 0x0003 (value 9).
const ZOLT_data& test_catalogue();
