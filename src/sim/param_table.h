// The parameters of one catalogue model as registers of the simulated drive: a value per
// parameter row, reachable at its parameter address and at its RAM address, with the
// row's limits checked on every write.
#pragma once

#include "catalog/ZOLT_data.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ParamTable {
public:
    // Takes the parameter rows of data (group headers skipped); reads the catalogue only.
    explicit ParamTable(const ZOLT_data& data);

    // Parameter address of the row reached at address (parameter or RAM address), if any.
    std::optional<uint16_t> resolve(uint16_t address) const;
    bool contains(uint16_t address) const { return resolve(address).has_value(); }
    std::optional<uint16_t> value(uint16_t address) const;
    // Stores without any check (test hook); false for an unknown address.
    bool set(uint16_t address, uint16_t value);
    // Stores a value written over the line: nothing (ok) or the exception code to answer.
    std::optional<uint8_t> write(uint16_t address, uint16_t value);
    // Adds a parameter that the catalogue lacks but the drive needs (no limits).
    void add_free(uint16_t group, uint16_t serial, uint16_t value);
    // Spreads the numeric parameters over their limits, a value chosen by seed and address, so
    // that several drives of one model hold values of their own. Option parameters, parameters
    // whose limits refer to others and those that other limits refer to keep their values, so
    // every value stays one the drive accepts.
    void vary(uint16_t seed);
    size_t size() const { return params_.size(); }

private:
    struct Param {
        uint16_t value = 0;
        int32_t min = 0, max = 0;  // raw limits, or encoded references
        bool is_signed = false;
        std::string types;
        std::vector<std::vector<OptS>> opt;
        bool free = false;  // no limits at all
    };
    bool within_limits(const Param& p, uint16_t raw) const;
    bool valid_options(const Param& p, uint16_t raw) const;
    int32_t as_number(const Param& p, uint16_t raw) const;
    int32_t lower_limit(const Param& p) const;
    int32_t upper_limit(const Param& p) const;
    static uint16_t first_options_value(const Param& p);
    void choose_defaults(const ZOLT_data& data);

    std::map<uint16_t, Param> params_;     // by parameter address
    std::map<uint16_t, uint16_t> ram_to_param_;
};
