/*
 * Builds the upper part of the CIRRO/EVRO catalogue by calling one builder function per group. The
 * model goes only to B0, B5 and B6, whose rows depend on it; C1 is added by the caller's model
 * alone.
 */
#include "catalog/family_CE.h"
#include "catalog/family_CE_high_groups.h"

std::vector<GroupDef> ce_high_groups(CEModel model)
{
    // List order is catalogue order. C1 closes the catalogue, so it is appended after this list.
    std::vector<GroupDef> groups = {
        ce_group_pa(),
        ce_group_pb(),
        ce_group_pc(),
        ce_group_pd(),
        ce_group_pe(),
        ce_group_a0(),
        ce_group_a1(),
        ce_group_a2(),
        ce_group_a3(),
        ce_group_b0(model),
        ce_group_b1(),
        ce_group_b2(),
        ce_group_b3(),
        ce_group_b4(),
        ce_group_b5(model),
        ce_group_b6(model),
    };
    // Tension control exists on EVRO only.
    if (model == CEModel::EVRO)
        groups.push_back(ce_group_c1());
    return groups;
}
