// Parameter groups shared by the CIRRO and EVRO catalogues. EVRO has CIRRO's groups
// plus C1, with more parameters in several groups and fewer in B0.
#pragma once

#include "catalog/catalog_builder.h"

#include <string>
#include <utility>
#include <vector>

enum class CEModel { CIRRO, EVRO };

// A group header with its parameters (the header carries no limits or unit).
inline GroupDef ce_group(uint16_t group, std::string cn, std::string en, std::vector<ParamDef> params)
{
    GroupDef g;
    g.group = group;
    g.cn = std::move(cn);
    g.en = std::move(en);
    g.params = std::move(params);
    return g;
}

// Groups 0xF0 to 0xF9, in that order.
std::vector<GroupDef> ce_low_groups(CEModel model);
// Groups 0xFA to 0xFE, then 0xA0-0xA3, 0xB0-0xB6 and (EVRO only) 0xC1, in that order.
std::vector<GroupDef> ce_high_groups(CEModel model);
