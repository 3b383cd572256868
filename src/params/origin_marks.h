// How the parameter list shows where each value came from. Only a value read from the drive of
// this connection stands plain; every other value carries a mark wherever the list shows it,
// and its tooltip names its origin. Plain C++.
#pragma once

#include "catalog/ZOLT_data.h"

#include <array>
#include <string>

enum class OriginMark {
    None,     // no value, or read from the drive of this connection: plain
    NotRead,  // grey italics: loaded from a file, kept from an earlier connection, or not
              // reached (or not read) by the last DownLoad
    Typed,    // blue italics: typed in the value editor
};

OriginMark origin_mark(const ZOLT_code& row);
// Where the row's value came from, for its tooltip; empty for a row without a value.
std::string origin_text(const ZOLT_code& row);

// The legend under the list: each mark and what it means, plain first, red last (a value that
// needs a look: its read failed, it lies outside its limits, or it matches no option).
struct OriginLegendEntry {
    enum class Look { Plain, NotRead, Typed, Alert };
    Look look;
    const char* name;     // "grey italics"
    const char* meaning;  // "not read from this drive: …"
};
extern const std::array<OriginLegendEntry, 4> kOriginLegend;
