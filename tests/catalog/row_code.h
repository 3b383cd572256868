// The code a technician reads for a catalogue row ("P5.16", "A3.02").
#pragma once

#include "catalog/ZOLT_data.h"
#include "catalog/parameter_code.h"

#include <string>

inline std::string code_of(const ZOLT_code& row) { return parameter_code(row.GroupAddr, row.SerialAddr); }
