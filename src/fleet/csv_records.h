// Records of a CSV text as a person writes it by hand or a spreadsheet exports it: fields
// separated by commas, quoted where they hold commas, quotes or line breaks (RFC 4180). Blank
// lines, lines whose first character other than blanks is '#', and records whose fields are all
// empty (a spreadsheet's empty rows) are left out. Plain C++.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct CsvRecord {
    size_t line = 0;  // the line (counted from 1; lines end with CR LF, LF or CR) where the record starts
    std::vector<std::string> fields;  // unquoted fields without their surrounding blanks
};

struct CsvError {
    size_t line = 0;  // where the record that could not be read starts
    std::string message;
};

// The records of text, or the first place it cannot be read (a quote that does not close, text
// after a closing quote). A UTF-8 byte order mark at the start is skipped.
std::variant<std::vector<CsvRecord>, CsvError> read_csv_records(std::string_view text);
