#include "catalog/family_CE.h"

std::vector<GroupDef> ce_high_groups(CEModel)
{
    return {};
}
