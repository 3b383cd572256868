// CIRRO: name table, one entry per row: {Chinese name, English name, "", ""}.
#include "catalog/ZOLT_CIRRO.h"

const std::vector<ZOLT_name_entry>& ZOLT_CIRRO_language()
{
    static const std::vector<ZOLT_name_entry> names = build_names(ZOLT_CIRRO_groups());
    return names;
}
