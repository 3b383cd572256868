// CIRRO: parameter groups, rows and monitor list.
#include "catalog/ZOLT_CIRRO.h"
#include "catalog/family_CE.h"
#include "catalog/family_CE_monitors.h"
#include "catalog/model_registry.h"

const std::vector<GroupDef>& ZOLT_CIRRO_groups()
{
    static const std::vector<GroupDef> groups = [] {
        std::vector<GroupDef> all = ce_low_groups(CEModel::CIRRO);
        std::vector<GroupDef> high = ce_high_groups(CEModel::CIRRO);
        all.insert(all.end(), high.begin(), high.end());
        return all;
    }();
    return groups;
}

std::vector<ZOLT_code>& ZOLT_CIRRO_rows()
{
    static std::vector<ZOLT_code> rows = build_rows(ZOLT_CIRRO_groups());
    return rows;
}

std::vector<ZOLT_display>& ZOLT_CIRRO_display()
{
    static std::vector<ZOLT_display> list = ce_monitors(CEModel::CIRRO);
    return list;
}

// Built on first use, not before main(): a program that needs one model builds only that one.
ZOLT_data& ZOLT_data_CIRRO()
{
    static ZOLT_data data {
        std::string(ZOLT_model_name_CIRRO), 0x1002, 4, 6, 7,
        ZOLT_CIRRO_rows(), ZOLT_CIRRO_display(), ZOLT_CIRRO_language(),
    };
    return data;
}
