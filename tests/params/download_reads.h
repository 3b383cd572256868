// What a DownLoad of single reads asked first, without the reads that prove its values.
#pragma once

#include "sim/drive_simulator.h"

#include <vector>

// The requests of a DownLoad of single reads without the reads that prove its values: reads of
// more than one register, and reads of a register asked before.
std::vector<SimRequest> first_reads(std::vector<SimRequest> log);
