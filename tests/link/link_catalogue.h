// A small drive catalogue for the link's tests, laid out like EVRO's tool registers:
// command source 0x0004 (P0.04), frequency source 0x0006 (P0.06) with value 7, running
// frequency 0x1002. Monitor list (index: register, style):
//   0 Null        1: 0x1000 "0.01"   2: 0x1001 "0.01"   3: 0x1002 "0.01"
//   4: 0x1003 "0.1"   5: 0x1004 "0.1" (same scale as 4)   6: 0x7100 "0.01"   7: 0x7128 ""
//   8: 0x711E "0.1", signed (output torque)   9: 0x7101   10: 0x711F   11: 0x7129
// (the U1 registers have listed neighbours, as in the real catalogues, so that a request may
// span them)
#pragma once

#include "catalog/ZOLT_data.h"

const ZOLT_data& link_catalogue();

namespace monitor {
inline constexpr int Null = 0;
inline constexpr int SetFrequency = 2;
inline constexpr int BusVoltage = 4;
inline constexpr int OutputVoltage = 5;
inline constexpr int OperatingFrequency = 6;
inline constexpr int FaultCount = 7;
inline constexpr int OutputTorque = 8;
} // namespace monitor
