// ARVO: name table, one entry per row: {Chinese name, English name, "", ""}.
#include "catalog/ZOLT_ARVO.h"

const std::vector<ZOLT_name_entry>& ZOLT_ARVO_language()
{
    static const std::vector<ZOLT_name_entry> names = build_names(ZOLT_ARVO_groups());
    return names;
}
