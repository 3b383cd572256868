// One table per group for both CIRRO and EVRO: rows that only one model has are marked
// where they stand, so the shared rows are written once and the order stays visible.
#pragma once

#include "catalog/family_CE.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Most frequency limits of the family stop at the maximum frequency P0.14.
inline constexpr int32_t ce_max_frequency = max_ref(parameter_address(0xF0, 14));

struct CERow {
    enum class In { Both, CirroOnly, EvroOnly };
    CERow(ParamDef d, In in = In::Both) : def(std::move(d)), in(in) {}
    ParamDef def;
    In in;
};

inline CERow evro_only(ParamDef d) { return {std::move(d), CERow::In::EvroOnly}; }
inline CERow cirro_only(ParamDef d) { return {std::move(d), CERow::In::CirroOnly}; }

// The rows of the table that the model has, in table order.
inline std::vector<ParamDef> ce_pick(CEModel model, std::initializer_list<CERow> rows)
{
    const CERow::In other = model == CEModel::CIRRO ? CERow::In::EvroOnly : CERow::In::CirroOnly;
    std::vector<ParamDef> out;
    for (const CERow& r : rows)
        if (r.in != other)
            out.push_back(r.def);
    return out;
}
