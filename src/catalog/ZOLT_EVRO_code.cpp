// EVRO: parameter groups, rows and monitor list.
#include "catalog/ZOLT_EVRO.h"
#include "catalog/family_CE.h"
#include "catalog/family_CE_monitors.h"
#include "catalog/model_registry.h"

const std::vector<GroupDef>& ZOLT_EVRO_groups()
{
    static const std::vector<GroupDef> groups = [] {
        std::vector<GroupDef> all = ce_low_groups(CEModel::EVRO);
        std::vector<GroupDef> high = ce_high_groups(CEModel::EVRO);
        all.insert(all.end(), high.begin(), high.end());
        return all;
    }();
    return groups;
}

std::vector<ZOLT_code>& ZOLT_EVRO_rows()
{
    static std::vector<ZOLT_code> rows = build_rows(ZOLT_EVRO_groups());
    return rows;
}

std::vector<ZOLT_display>& ZOLT_EVRO_display()
{
    static std::vector<ZOLT_display> list = ce_monitors(CEModel::EVRO);
    return list;
}

// Built on first use, not before main(): a program that needs one model builds only that one.
ZOLT_data& ZOLT_data_EVRO()
{
    static ZOLT_data data {
        std::string(ZOLT_model_name_EVRO), 0x1002, 4, 6, 7,
        ZOLT_EVRO_rows(), ZOLT_EVRO_display(), ZOLT_EVRO_language(),
    };
    return data;
}
