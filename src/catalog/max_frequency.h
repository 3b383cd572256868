// The maximum frequency of a drive model: the parameter that holds it, and the limit it sets
// for a set-point. Plain C++, shared by the control page and the simulated drive.
#pragma once

#include "catalog/ZOLT_data.h"

#include <optional>
#include <string>

// The row of the model's maximum-frequency parameter (P0.10 in ARVO, BELTA and DELMA, P0.14
// in CIRRO and EVRO); nullptr for a model without one.
const ZOLT_code* maximum_frequency_row(const ZOLT_data& model);

// Raw value of that parameter in Hz (its kind's scale: 5000 on a "0.01" row is 50 Hz).
double frequency_of_raw(const ZOLT_code& row, uint16_t raw);

struct FrequencyLimit {
    double hz = 0;
    bool from_drive = false;  // the drive's own value, read (or written) in this connection
    std::string code;         // "P0.14"
};
// The highest frequency the model's drive runs at: the parameter's value as the drive of this
// connection holds it when that is known, else the catalogue's upper limit of the parameter.
// Nothing for a model without the parameter (or no model).
std::optional<FrequencyLimit> maximum_frequency(const ZOLT_data& model);
