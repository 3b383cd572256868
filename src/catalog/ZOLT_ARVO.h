// ARVO catalogue: its groups (rows and names come from them), rows, monitor list and name table.
#pragma once

#include "catalog/catalog_builder.h"

#include <vector>

const std::vector<GroupDef>& ZOLT_ARVO_groups();
std::vector<ZOLT_code>& ZOLT_ARVO_rows();
std::vector<ZOLT_display>& ZOLT_ARVO_display();
const std::vector<ZOLT_name_entry>& ZOLT_ARVO_language();
