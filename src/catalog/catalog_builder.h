// Authoring helpers for the compiled-in catalogues.
//
// A catalogue is written as a list of groups; each group lists its parameters with both
// names beside the limits, so a reviewer can hold one line against a drive manual.
// build_rows() turns the groups into ZOLT_code rows (a header row per group, then its
// parameters) and build_names() into the name table with the same order, so the two
// can never drift apart.
//
//   GroupDef{0xF0, "基本参数", "Basic function group", {
//       hex (0x02, "命令源选择", "Command source selection", command_sources),
//       num (0x0A, "最大频率", "Max. frequency", 5000, 32000, "Hz", "0.01"),
//       snum(0x0E, "...", "...", -1000, 1000, "%", "0.1"),
//       dec (0x07, "...", "...", {field("caption", {{0, "..."}, {1, "..."}}), ...}),
//   }}
#pragma once

#include "catalog/ZOLT_data.h"
#include "catalog/limits.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using OptField = std::vector<OptS>;

struct ParamDef {
    uint16_t serial = 0;
    std::string cn;  // Chinese name (may be empty)
    std::string en;  // English name, shown by the tool
    int32_t min = 0;
    int32_t max = 0;
    std::string unit;
    std::string types;
    bool sign = false;
    std::vector<OptField> opt;
};

struct GroupDef {
    uint16_t group = 0;
    std::string cn;
    std::string en;
    std::vector<ParamDef> params;
    // Header rows carry no limits; a few catalogues store leftovers here that nothing shows.
    int32_t header_max = 0;
    std::string header_unit;
};

// An option field: naming entry (Value -1) with the caption, then the options.
OptField field(std::string caption, std::initializer_list<std::pair<int32_t, const char*>> options);
// A field without caption.
OptField options(std::initializer_list<std::pair<int32_t, const char*>> opts);
// A "Bit" field with the usual two options.
OptField bit_field(std::string caption, const char* off = "Invalid", const char* on = "Valid");

ParamDef num(uint16_t serial, std::string cn, std::string en, int32_t min, int32_t max,
             std::string unit = "", std::string types = "");
ParamDef snum(uint16_t serial, std::string cn, std::string en, int32_t min, int32_t max,
              std::string unit = "", std::string types = "");
ParamDef hex(uint16_t serial, std::string cn, std::string en, OptField opts);
ParamDef dec(uint16_t serial, std::string cn, std::string en, std::vector<OptField> fields);
ParamDef bits(uint16_t serial, std::string cn, std::string en, std::vector<OptField> fields);

std::vector<ZOLT_code> build_rows(const std::vector<GroupDef>& groups);
std::vector<ZOLT_name_entry> build_names(const std::vector<GroupDef>& groups);

// Monitor list: item 0 "Null", then the communication block from 0x1000 (one register per
// item, skipping the listed registers), then "U0-nn"/"U1-nn" items at 0x7000+nn / 0x7100+nn.
// `unit` is what the value counts in ("Hz", "V", "%"): the one the name states, or the one its
// meaning plainly has; empty for a flag, a count, a code or a value whose unit is unclear.
struct MonitorDef {
    const char* name;
    const char* style = "";
    const char* unit = "";
    bool sign = false;  // the value can be negative: read as two's complement
};
// Marks a monitor item whose value can be negative: {"Output torque", "0.1", "%", kNegativeValues}.
inline constexpr bool kNegativeValues = true;
std::vector<ZOLT_display> build_monitors(const std::vector<MonitorDef>& communication_block,
                                         std::initializer_list<uint16_t> skipped_registers,
                                         const std::vector<MonitorDef>& u_items);
