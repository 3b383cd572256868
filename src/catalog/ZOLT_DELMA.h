// DELMA catalogue: its groups (rows and names come from them), rows, monitor list and name table.
#pragma once

#include "catalog/catalog_builder.h"

#include <vector>

const std::vector<GroupDef>& ZOLT_DELMA_groups();
std::vector<ZOLT_code>& ZOLT_DELMA_rows();
std::vector<ZOLT_display>& ZOLT_DELMA_display();
const std::vector<ZOLT_name_entry>& ZOLT_DELMA_language();
