#include "fleet/csv_records.h"

// libcsv reads RFC 4180 CSV in C with no exceptions and no threads of its own: quoted fields with
// commas, doubled quotes and line breaks, CR LF or LF line ends, and in strict mode it refuses
// malformed quoting instead of guessing. Fed one line at a time, it lets us count lines.
#include <csv.h>

#include <algorithm>

namespace {

struct CsvParse {
    std::vector<CsvRecord> records;
    CsvRecord current;
    size_t line = 0;              // the line being fed
    bool at_record_start = true;  // the last line fed ended a record (or nothing was fed yet)
};

void csv_records_take_field(void* bytes, size_t length, void* data)
{
    auto& parse = *static_cast<CsvParse*>(data);
    parse.current.fields.emplace_back(static_cast<const char*>(bytes), length);
}

void csv_records_end_record(int, void* data)
{
    auto& parse = *static_cast<CsvParse*>(data);
    const bool all_empty = std::all_of(parse.current.fields.begin(), parse.current.fields.end(),
                                       [](const std::string& f) { return f.empty(); });
    if (!all_empty)
        parse.records.push_back(std::move(parse.current));
    parse.current = CsvRecord {};
    parse.current.line = parse.line;
    parse.at_record_start = true;
}

// A line that holds nothing but blanks and its line end.
bool csv_records_blank(std::string_view line)
{
    return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool csv_records_comment(std::string_view line)
{
    const size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '#';
}

// Frees the parser however the reading ends.
struct CsvParserGuard {
    csv_parser parser {};
    bool ready = false;
    ~CsvParserGuard()
    {
        if (ready)
            csv_free(&parser);
    }
};

} // namespace

std::variant<std::vector<CsvRecord>, CsvError> read_csv_records(std::string_view text)
{
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.substr(0, bom.size()) == bom)
        text.remove_prefix(bom.size());
    CsvParserGuard guard;
    if (csv_init(&guard.parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
        return CsvError {0, "the CSV reader could not start"};
    guard.ready = true;
    CsvParse parse;
    size_t line_number = 0;
    size_t start = 0;
    while (start < text.size()) {
        // A line ends with CR LF, LF or CR alone.
        const size_t end = text.find_first_of("\r\n", start);
        const size_t next = end == std::string_view::npos                               ? text.size()
                          : text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2
                                                                                             : end + 1;
        const std::string_view line = text.substr(start, next - start);
        start = next;
        parse.line = ++line_number;
        // Blank and comment lines are skipped only between records: inside a quoted field they
        // are part of its text.
        if (parse.at_record_start) {
            if (csv_records_blank(line) || csv_records_comment(line))
                continue;
            parse.current.line = line_number;
            parse.at_record_start = false;
        }
        if (csv_parse(&guard.parser, line.data(), line.size(), csv_records_take_field, csv_records_end_record,
                      &parse)
            != line.size())
            return CsvError {parse.current.line, csv_error(&guard.parser) == CSV_EPARSE
                                                     ? "malformed quotes (a quoted field must end with a quote "
                                                       "followed by a comma or the line end; a quote inside it is "
                                                       "written twice)"
                                                     : csv_strerror(csv_error(&guard.parser))};
    }
    if (csv_fini(&guard.parser, csv_records_take_field, csv_records_end_record, &parse) != 0
        || csv_error(&guard.parser) == CSV_EPARSE)
        return CsvError {parse.current.line, "a quoted field does not end: its closing quote is missing"};
    return std::move(parse.records);
}
