#include "catalog/max_frequency.h"

#include "catalog/limits.h"
#include "catalog/parameter_code.h"
#include "catalog/value_encoding.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

namespace {

// Where each family keeps its maximum frequency: the parameter that most of its frequency
// limits refer to.
constexpr std::array<std::pair<std::string_view, uint16_t>, 5> kMaximumFrequencyParameter {{
    {"ARVO", parameter_address(0xF0, 10)},
    {"BELTA", parameter_address(0xF0, 10)},
    {"DELMA", parameter_address(0xF0, 10)},
    {"CIRRO", parameter_address(0xF0, 14)},
    {"EVRO", parameter_address(0xF0, 14)},
}};

} // namespace

const ZOLT_code* maximum_frequency_row(const ZOLT_data& model)
{
    for (const auto& [name, address] : kMaximumFrequencyParameter) {
        if (name != model.ZOLT_model_name)
            continue;
        for (const ZOLT_code& row : model.ZOLT_code)
            if (!row.FirstMenu && parameter_address(row) == address)
                return &row;
    }
    return nullptr;
}

double frequency_of_raw(const ZOLT_code& row, uint16_t raw)
{
    return double(raw) / std::pow(10.0, shown_decimals(row.Types));
}

std::optional<FrequencyLimit> maximum_frequency(const ZOLT_data& model)
{
    const ZOLT_code* row = maximum_frequency_row(model);
    if (!row)
        return std::nullopt;
    FrequencyLimit limit;
    limit.code = parameter_code(row->GroupAddr, row->SerialAddr);
    if (row->DriveValueKnown) {
        limit.hz = frequency_of_raw(*row, row->DriveValue);
        limit.from_drive = true;
    } else if (!max_reference(row->MaxValue) && row->MaxValue >= 0 && row->MaxValue <= 0xFFFF) {
        limit.hz = frequency_of_raw(*row, uint16_t(row->MaxValue));
    } else {
        return std::nullopt;
    }
    return limit;
}
