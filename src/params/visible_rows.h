// Mapping from the list view's item index (visible rows only) to the catalogue index.
#pragma once

#include "params/list_rows.h"

#include <cstdint>
#include <vector>

struct VisibleRow {
    int32_t count = 0;   // number of visible rows
    int index = 0;       // catalogue index of the requested visible row (0 when not found)
    bool found = false;
};

// Walks items in catalogue order: header rows are always visible, parameter rows only below
// an expanded header. When no visible row has index Index, logs "tempData_Index错误" and
// answers catalogue index 0. A non-empty filter selects the visible rows instead (see
// Session::row_filter).
VisibleRow visible_row(const std::vector<TTempItem>& items, int32_t Index, const std::vector<bool>& filter = {});

// The same over the process session's rows and their filter.
VisibleRow tempData_get(int32_t Index);

// Number of visible rows (no log line).
int32_t visible_count(const std::vector<TTempItem>& items, const std::vector<bool>& filter = {});
