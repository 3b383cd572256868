// BELTA: parameter groups, rows and monitor list.
#include "catalog/ZOLT_BELTA.h"
#include "catalog/model_registry.h"

const std::vector<GroupDef>& ZOLT_BELTA_groups()
{
    static const std::vector<GroupDef> groups = {};
    return groups;
}

std::vector<ZOLT_code>& ZOLT_BELTA_rows()
{
    static std::vector<ZOLT_code> rows = build_rows(ZOLT_BELTA_groups());
    return rows;
}

std::vector<ZOLT_display>& ZOLT_BELTA_display()
{
    static std::vector<ZOLT_display> list = build_monitors({}, {}, {});
    return list;
}

ZOLT_data ZOLT_data_BELTA {
    std::string(ZOLT_model_name_BELTA), 0x1002, 2, 3, 9,
    ZOLT_BELTA_rows(), ZOLT_BELTA_display(), ZOLT_BELTA_language(),
};
