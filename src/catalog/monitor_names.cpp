/*
 * Two passes over the list build the names: the first counts each name, the second adds the
 * register to those counted twice or more.
 */
#include "catalog/monitor_names.h"

#include <cstdio>
#include <map>

std::vector<std::string> monitor_choice_names(std::span<const ZOLT_display> list)
{
    std::map<std::string, int> uses;
    for (const ZOLT_display& item : list)
        ++uses[item.Name];
    std::vector<std::string> names;
    names.reserve(list.size());
    for (const ZOLT_display& item : list) {
        if (uses[item.Name] < 2) {
            names.push_back(item.Name);
            continue;
        }
        // A suffix such as " (0x101D)" takes 9 characters and its terminator.
        char address[16];
        std::snprintf(address, sizeof address, " (0x%04X)", unsigned(item.Addr));
        names.push_back(item.Name + address);
    }
    return names;
}
