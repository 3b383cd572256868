// Fuzz target: the parameter-file reader, with a round trip. The input is a file's bytes.
// They are loaded as Open File loads them (the first kParamFileReadLimit bytes, parsed and
// applied to a catalogue's rows); the text Save writes for those rows is loaded into fresh
// rows, which must come out exactly as the first load left them (the same rows valid, the
// same values), and saving them again gives the same text. The round trip runs in memory:
// Save's and Open File's own file handling syncs to disk and would make every run
// hundreds of times slower; the tests cover it.
#include "catalog/model_registry.h"
#include "params/param_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

namespace {

// The first rows of a catalogue (group headers and parameters), copied once. A slice keeps
// each run short (every load formats the key of every row) and lets the fuzzer hit rows often.
std::vector<ZOLT_code> catalogue_rows()
{
    const std::span<ZOLT_code> all = find_model("EVRO")->ZOLT_code;
    return {all.begin(), all.begin() + long(std::min<size_t>(all.size(), 120))};
}

void clear_values(std::vector<ZOLT_code>& rows)
{
    for (ZOLT_code& row : rows) {
        row.CurrentValue = 0;
        row.CurrentValueValid = false;
    }
}

size_t load(std::string_view bytes, std::vector<ZOLT_code>& rows)
{
    clear_values(rows);
    return apply_param_entries(rows, parse_param_entries(bytes.substr(0, size_t(kParamFileReadLimit))));
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "param file round trip: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<ZOLT_code> rows = catalogue_rows();
    const size_t loaded = load(std::string_view(reinterpret_cast<const char*>(data), size), rows);
    const size_t valid = size_t(std::count_if(rows.begin(), rows.end(), [](const ZOLT_code& r) { return r.CurrentValueValid; }));
    if (loaded != valid)
        fail("the count of loaded rows is not the count of valid rows");

    std::vector<int32_t> first(rows.size());  // the first load's values; -1: not valid
    for (size_t i = 0; i < rows.size(); ++i)
        first[i] = rows[i].CurrentValueValid ? int32_t(rows[i].CurrentValue) : -1;
    const std::string saved = param_file_text(rows, "EVRO");

    if (load(saved, rows) != loaded)
        fail("the saved text loads another number of rows");
    for (size_t i = 0; i < rows.size(); ++i) {
        if ((first[i] >= 0) != rows[i].CurrentValueValid)
            fail("a row's validity changed");
        if (first[i] >= 0 && first[i] != int32_t(rows[i].CurrentValue))
            fail("a row's value changed");
    }
    if (param_file_text(rows, "EVRO") != saved)
        fail("saving the reloaded rows gives another text");
    return 0;
}
