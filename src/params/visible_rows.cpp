#include "params/visible_rows.h"

#include "app/diag.h"

namespace {

// One walk over the rows; calls visit(visible index, catalogue index) for each visible row.
template <typename Visit>
int32_t walk_visible(const std::vector<TTempItem>& items, Visit&& visit)
{
    int32_t count = 0;
    bool open = false;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].FirstMenu)
            open = items[i].Checked;
        else if (!open)
            continue;
        visit(count, int(i));
        ++count;
    }
    return count;
}

} // namespace

VisibleRow visible_row(const std::vector<TTempItem>& items, int32_t Index)
{
    VisibleRow result;
    result.count = walk_visible(items, [&](int32_t visible, int catalogue) {
        if (visible == Index && !result.found) {
            result.found = true;
            result.index = catalogue;
        }
    });
    if (!result.found)
        Log("tempData_Index错误");
    return result;
}

VisibleRow tempData_get(int32_t Index) { return visible_row(tempData, Index); }

int32_t visible_count(const std::vector<TTempItem>& items)
{
    return walk_visible(items, [](int32_t, int) {});
}
