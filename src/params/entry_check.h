// The value editor's live test of a typed number against the row's limits, with the range it
// was tested against in its status text. Plain C++, shared by the editor and its tests.
#pragma once

#include "catalog/ZOLT_data.h"

#include <string>
#include <string_view>

struct EntryCheck {
    std::string status;   // "Null", "err", "Too fine!", "Data small!", "Big data!" or "OK"
    // After "Data small!" and "Big data!", the range the value was tested against: the row's
    // limits ("allowed 50.00 … 320.00"), or where the value does not fit the row's 16-bit
    // register at all, the register's end ("over 655.35: cannot be stored"). After "Too fine!"
    // (more decimals than the row holds), the row's step and the two values around the typed
    // one ("0.1 steps: 12.3 or 12.4"). Empty otherwise.
    std::string range;
    bool ok = false;      // within the limits: the status shows green
    bool fits = true;     // OK may store it: anything but a number beyond the 16-bit register
                          // or with more decimals than the row holds
};

// Tests the text as read for the row's kind (read_number of catalog/value_encoding.h).
// A limit that refers to another parameter is not tested; the register's end stands for it.
EntryCheck check_entry(const ZOLT_code& row, std::string_view text);
