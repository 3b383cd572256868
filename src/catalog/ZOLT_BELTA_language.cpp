// BELTA: name table, one entry per row: {Chinese name, English name, "", ""}.
#include "catalog/ZOLT_BELTA.h"

const std::vector<ZOLT_name_entry>& ZOLT_BELTA_language()
{
    static const std::vector<ZOLT_name_entry> names = build_names(ZOLT_BELTA_groups());
    return names;
}
