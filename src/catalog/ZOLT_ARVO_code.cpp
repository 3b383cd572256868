// ARVO: parameter groups, rows and monitor list.
#include "catalog/ZOLT_ARVO.h"
#include "catalog/model_registry.h"

const std::vector<GroupDef>& ZOLT_ARVO_groups()
{
    static const std::vector<GroupDef> groups = {};
    return groups;
}

std::vector<ZOLT_code>& ZOLT_ARVO_rows()
{
    static std::vector<ZOLT_code> rows = build_rows(ZOLT_ARVO_groups());
    return rows;
}

std::vector<ZOLT_display>& ZOLT_ARVO_display()
{
    static std::vector<ZOLT_display> list = build_monitors({}, {}, {});
    return list;
}

ZOLT_data ZOLT_data_ARVO {
    std::string(ZOLT_model_name_ARVO), 0x1001, 2, 3, 9,
    ZOLT_ARVO_rows(), ZOLT_ARVO_display(), ZOLT_ARVO_language(),
};
