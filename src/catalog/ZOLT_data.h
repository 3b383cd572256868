// Catalogue records: one drive model's registers, parameter rows, monitor values and names.
#pragma once

#include "catalog/register_map.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One entry of an option field. The first entry of every field is its naming entry
// (Value -1, Name = the field's caption); the others are selectable options.
struct OptS {
    std::string Name;
    int32_t Value = 0;
};

// Value kinds of a parameter row.
namespace kinds {
inline constexpr std::string_view Int = "";
inline constexpr std::string_view Hex = "Hex";
inline constexpr std::string_view Dec = "Dec";
inline constexpr std::string_view Bit = "Bit";
} // namespace kinds

// Where a row's value came from. Only Drive vouches for what the drive of the current
// connection holds; a new connection turns Drive into Unknown, keeping the value.
enum class ValueOrigin : uint8_t {
    Unknown,  // no value, or a value of no known standing (kept from an earlier connection, or
              // a row the last DownLoad did not read)
    Drive,    // read from the drive in this connection
    File,     // loaded from a parameter file
    Typed,    // typed or chosen in the value editor
};

// One row of the parameter list: a group header or a parameter.
struct ZOLT_code {
    bool FirstMenu = false;
    uint16_t GroupAddr = 0;
    uint16_t SerialAddr = 0;
    std::string Name;
    uint16_t CurrentValue = 0;
    bool CurrentValueValid = false;
    int32_t MinValue = 0;  // raw units, or an encoded reference (see limits.h)
    int32_t MaxValue = 0;
    std::string Unit;
    std::string Types;  // "", "0.1", "0.01", "0.001", "0.0001", "Hex", "Dec", "Bit"
    bool Signed = false;
    std::vector<std::vector<OptS>> Opt;  // option fields, field 0 first
    // The value the drive was last seen to hold: read by a DownLoad or confirmed by a write.
    // Lets an UpLoad write only what differs from the drive.
    uint16_t DriveValue = 0;
    bool DriveValueKnown = false;
    bool ReadFailed = false;  // the last read from the drive failed; cleared by the next good read
    ValueOrigin Origin = ValueOrigin::Unknown;  // where CurrentValue came from
    // The value the last Save wrote for this row: Reset asks first while a row holds a value
    // that no Save has written.
    uint16_t SavedValue = 0;
    bool SavedValueKnown = false;
};

// One monitor value of the control page's selectors.
struct ZOLT_display {
    std::string Name;
    uint16_t Addr = 0;  // 0: nothing is read
    std::string style;  // "", "0.1", "0.01", "0.001", "0.0001"
    int16_t data = 0;
    bool Signed = false;  // the register holds a two's-complement value (a torque, a bipolar input)
    std::string unit;     // "Hz", "V", "%", ...; empty where the value has no plain unit
};

// Name table entry: {Chinese name, English name, "", ""}.
using ZOLT_name_entry = std::vector<std::string>;

// One drive model. The three lists are views of the static catalogue's own storage,
// so copying the record (as activation does) shares the rows instead of copying them.
struct ZOLT_data {
    std::string ZOLT_model_name;
    uint16_t ZOLT_RUN_HZ = 0;
    uint16_t ZOLT_RUN_command_source = 0;
    uint16_t ZOLT_Frequency_source = 0;
    uint16_t ZOLT_Frequency_source_value = 0;
    std::span<::ZOLT_code> ZOLT_code;
    std::span<::ZOLT_display> ZOLT_display;
    std::span<const ZOLT_name_entry> ZOLT_language;
};

// Parameter address of a row (see catalog/register_map.h).
inline uint16_t parameter_address(const ZOLT_code& row) { return parameter_address(row.GroupAddr, row.SerialAddr); }
