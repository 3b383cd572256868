/*
 * Builds the ten groups P0 to P9 for one model, in ascending order, as a new vector.
 */
#include "catalog/family_CE.h"
#include "catalog/family_CE_low_groups.h"

std::vector<GroupDef> ce_low_groups(CEModel model)
{
    return {
        ce_group_p0(model), ce_group_p1(model), ce_group_p2(model), ce_group_p3(model),
        ce_group_p4(model), ce_group_p5(model), ce_group_p6(model), ce_group_p7(model),
        ce_group_p8(model), ce_group_p9(model),
    };
}
