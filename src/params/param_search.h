// Finding parameter rows by what a technician types: a code ("P0.14", "p0-14", "0xF00E") or a
// part of the English or Chinese name. Plain C++, used by the parameter page's search box.
#pragma once

#include "catalog/ZOLT_data.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// True when the parameter row's code, address or name contains query. Codes and English names
// compare without regard to letter case, and "." and "-" in a code are the same; the Chinese
// name compares byte for byte. Surrounding blanks of query are ignored; an empty query matches
// nothing.
bool row_matches(const ZOLT_code& row, std::string_view chinese_name, std::string_view query);

// Which rows match, by catalogue index (header rows never); chinese_names[i] belongs to row i
// (missing entries count as empty).
std::vector<bool> matching_rows(std::span<const ZOLT_code> rows, std::span<const ZOLT_name_entry> names,
                                std::string_view query);
