// EVRO: name table, one entry per row: {Chinese name, English name, "", ""}.
#include "catalog/ZOLT_EVRO.h"

const std::vector<ZOLT_name_entry>& ZOLT_EVRO_language()
{
    static const std::vector<ZOLT_name_entry> names = build_names(ZOLT_EVRO_groups());
    return names;
}
