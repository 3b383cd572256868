#include "params/visible_rows.h"

#include "base/diag.h"
#include "params/session.h"

namespace {

// With a filter: a parameter row is visible when it matches, a header row when a row of its
// group matches; the headers' expanded state does not count.
template <typename Visit>
int32_t walk_filtered(const std::vector<TTempItem>& items, const std::vector<bool>& filter, Visit&& visit)
{
    int32_t count = 0;
    int header = -1;  // header of the current group, until it has been shown
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].FirstMenu) {
            header = int(i);
            continue;
        }
        if (i >= filter.size() || !filter[i])
            continue;
        if (header >= 0) {
            visit(count++, header);
            header = -1;
        }
        visit(count++, int(i));
    }
    return count;
}

// One walk over the rows; calls visit(visible index, catalogue index) for each visible row.
template <typename Visit>
int32_t walk_visible(const std::vector<TTempItem>& items, const std::vector<bool>& filter, Visit&& visit)
{
    if (!filter.empty())
        return walk_filtered(items, filter, visit);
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

VisibleRow visible_row(const std::vector<TTempItem>& items, int32_t Index, const std::vector<bool>& filter)
{
    VisibleRow result;
    result.count = walk_visible(items, filter, [&](int32_t visible, int catalogue) {
        if (visible == Index && !result.found) {
            result.found = true;
            result.index = catalogue;
        }
    });
    if (!result.found)
        Log("tempData_Index错误");
    return result;
}

VisibleRow tempData_get(int32_t Index)
{
    const Session& session = process_session();
    return visible_row(session.rows, Index, session.row_filter);
}

int32_t visible_count(const std::vector<TTempItem>& items, const std::vector<bool>& filter)
{
    return walk_visible(items, filter, [](int32_t, int) {});
}
