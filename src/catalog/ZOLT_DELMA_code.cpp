// DELMA: parameter groups, rows and monitor list.
#include "catalog/ZOLT_DELMA.h"
#include "catalog/model_registry.h"

const std::vector<GroupDef>& ZOLT_DELMA_groups()
{
    static const std::vector<GroupDef> groups = {};
    return groups;
}

std::vector<ZOLT_code>& ZOLT_DELMA_rows()
{
    static std::vector<ZOLT_code> rows = build_rows(ZOLT_DELMA_groups());
    return rows;
}

std::vector<ZOLT_display>& ZOLT_DELMA_display()
{
    static std::vector<ZOLT_display> list = build_monitors({}, {}, {});
    return list;
}

ZOLT_data ZOLT_data_DELMA {
    std::string(ZOLT_model_name_DELMA), 0x1001, 2, 3, 9,
    ZOLT_DELMA_rows(), ZOLT_DELMA_display(), ZOLT_DELMA_language(),
};
