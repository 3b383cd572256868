// DELMA: name table, one entry per row: {Chinese name, English name, "", ""}.
#include "catalog/ZOLT_DELMA.h"

const std::vector<ZOLT_name_entry>& ZOLT_DELMA_language()
{
    static const std::vector<ZOLT_name_entry> names = build_names(ZOLT_DELMA_groups());
    return names;
}
