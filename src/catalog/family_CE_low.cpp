#include "catalog/family_CE.h"

std::vector<GroupDef> ce_low_groups(CEModel)
{
    return {};
}
