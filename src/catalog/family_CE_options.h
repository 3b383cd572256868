// Option lists that several CIRRO/EVRO parameters share: the terminal function tables,
// the frequency and limit sources, and the common two-way choices.
#pragma once

#include "catalog/catalog_builder.h"

#include <string>
#include <utility>

// The same options under another caption (the naming entry's text).
inline OptField captioned(std::string caption, OptField f)
{
    f.front().Name = std::move(caption);
    return f;
}

// Digital input terminal functions (DI1..DI10, AI used as DI).
const OptField& ce_di_functions();
// Digital output functions (FMR, relays, DO1, DO2).
const OptField& ce_do_functions();
// Analogue and pulse output functions (FMP, AO1, AO2).
const OptField& ce_analog_output_functions();
// Main frequency source X / auxiliary frequency source Y.
const OptField& ce_frequency_sources();
// Source of a torque or frequency limit given by a digital setting or an input.
const OptField& ce_limit_sources();
// Communication baud rates, 300 to 115200 bit/s.
const OptField& ce_baud_rates();

const OptField& ce_disabled_enabled();  // 0 Disabled, 1 Enabled
const OptField& ce_no_yes();            // 0 No, 1 Yes
