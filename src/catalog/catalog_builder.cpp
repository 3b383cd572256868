/*
 * Expands compact catalogue definitions into the flat lists the program uses. The small helpers
 * assemble option fields and parameter definitions; build_rows and build_names then walk the same
 * group list in the same order, so a row and its name share one index. build_monitors works apart
 * from them and derives register addresses by counting or from the item's name. Nothing here keeps
 * state between calls.
 */
#include "catalog/catalog_builder.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

// The caption takes index 0 with Value -1, so an option's index is not its value: options {1, 2}
// give the Values -1, 1, 2, while options {0, 1} give -1, 0, 1.
OptField field(std::string caption, std::initializer_list<std::pair<int32_t, const char*>> opts)
{
    OptField f;
    f.push_back({std::move(caption), -1});
    for (const auto& [value, name] : opts)
        f.push_back({name, value});
    return f;
}

OptField options(std::initializer_list<std::pair<int32_t, const char*>> opts)
{
    return field("", opts);
}

OptField bit_field(std::string caption, const char* off, const char* on)
{
    return field(std::move(caption), {{0, off}, {1, on}});
}

ParamDef num(uint16_t serial, std::string cn, std::string en, int32_t min, int32_t max, std::string unit,
             std::string types)
{
    return ParamDef {serial, std::move(cn), std::move(en), min, max, std::move(unit), std::move(types), false, {}};
}

ParamDef snum(uint16_t serial, std::string cn, std::string en, int32_t min, int32_t max, std::string unit,
              std::string types)
{
    ParamDef p = num(serial, std::move(cn), std::move(en), min, max, std::move(unit), std::move(types));
    p.sign = true;
    return p;
}

static ParamDef option_row(uint16_t serial, std::string cn, std::string en, std::string kind,
                           std::vector<OptField> fields)
{
    return ParamDef {serial, std::move(cn), std::move(en), 0, 0, "", std::move(kind), false, std::move(fields)};
}

ParamDef hex(uint16_t serial, std::string cn, std::string en, OptField opts)
{
    return option_row(serial, std::move(cn), std::move(en), "Hex", {std::move(opts)});
}

ParamDef dec(uint16_t serial, std::string cn, std::string en, std::vector<OptField> fields)
{
    return option_row(serial, std::move(cn), std::move(en), "Dec", std::move(fields));
}

ParamDef bits(uint16_t serial, std::string cn, std::string en, std::vector<OptField> fields)
{
    return option_row(serial, std::move(cn), std::move(en), "Bit", std::move(fields));
}

// Name stays empty in these rows; the text comes from build_names. A group with three parameters
// yields four rows, and a group without parameters still yields its header.
std::vector<ZOLT_code> build_rows(const std::vector<GroupDef>& groups)
{
    std::vector<ZOLT_code> rows;
    for (const GroupDef& g : groups) {
        ZOLT_code header;
        header.FirstMenu = true;
        header.GroupAddr = g.group;
        header.MaxValue = g.header_max;
        header.Unit = g.header_unit;
        rows.push_back(std::move(header));
        for (const ParamDef& p : g.params) {
            ZOLT_code row;
            row.GroupAddr = g.group;
            row.SerialAddr = p.serial;
            row.MinValue = p.min;
            row.MaxValue = p.max;
            row.Unit = p.unit;
            row.Types = p.types;
            row.Signed = p.sign;
            row.Opt = p.opt;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// Must push exactly one entry per row of build_rows, headers included. One entry more or less
// would shift the names of the rows after it.
std::vector<ZOLT_name_entry> build_names(const std::vector<GroupDef>& groups)
{
    std::vector<ZOLT_name_entry> names;
    for (const GroupDef& g : groups) {
        names.push_back({g.cn, g.en, "", ""});
        for (const ParamDef& p : g.params)
            names.push_back({p.cn, p.en, "", ""});
    }
    return names;
}

static uint16_t u_item_register(const char* name)
{
    // "U0-10 ..." reads 0x7000 + 10, "U1-40 ..." reads 0x7100 + 40.
    std::string_view n(name);
    if (n.size() < 5 || n[0] != 'U' || (n[1] != '0' && n[1] != '1') || n[2] != '-')
        throw std::invalid_argument(std::string("monitor item without U0-/U1- number: ") + name);
    // The two digits are copied into a string because atoi needs a terminated one, and the cut
    // keeps digits later in the name out of the number. "U1-40" gives 0x7100 + 40 = 0x7128.
    int number = std::atoi(std::string(n.substr(3, 2)).c_str());
    return uint16_t((n[1] == '0' ? 0x7000 : 0x7100) + number);
}

std::vector<ZOLT_display> build_monitors(const std::vector<MonitorDef>& communication_block,
                                         std::initializer_list<uint16_t> skipped_registers,
                                         const std::vector<MonitorDef>& u_items)
{
    std::vector<ZOLT_display> list;
    list.push_back({"Null", 0, "", 0, false, ""});
    uint16_t addr = 0x1000;
    for (const MonitorDef& m : communication_block) {
        // A loop rather than a single test, so that neighbouring skipped registers are all passed.
        // With 0x100C skipped, the twelfth item gets 0x100B and the thirteenth 0x100D.
        while (std::find(skipped_registers.begin(), skipped_registers.end(), addr) != skipped_registers.end())
            ++addr;
        list.push_back({m.name, addr, m.style, 0, m.sign, m.unit});
        ++addr;
    }
    for (const MonitorDef& m : u_items)
        list.push_back({m.name, u_item_register(m.name), m.style, 0, m.sign, m.unit});
    return list;
}
