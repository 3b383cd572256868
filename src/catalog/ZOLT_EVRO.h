// EVRO catalogue: its groups (rows and names come from them), rows, monitor list and name table.
#pragma once

#include "catalog/catalog_builder.h"

#include <vector>

const std::vector<GroupDef>& ZOLT_EVRO_groups();
std::vector<ZOLT_code>& ZOLT_EVRO_rows();
std::vector<ZOLT_display>& ZOLT_EVRO_display();
const std::vector<ZOLT_name_entry>& ZOLT_EVRO_language();
