// Monitor list shared by the CIRRO and EVRO catalogues.
#pragma once

#include "catalog/family_CE.h"

#include <vector>

std::vector<ZOLT_display> ce_monitors(CEModel model);
