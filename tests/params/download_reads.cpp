/*
 * Thins a request log in order: function 3 entries stay only as an address's first single-register
 * read.
 */
#include "download_reads.h"

#include <set>

std::vector<SimRequest> first_reads(std::vector<SimRequest> log)
{
    std::set<std::pair<uint8_t, uint16_t>> seen;
    std::erase_if(log, [&](const SimRequest& r) {
        if (r.function != 3)
            return false;
        // The short circuit keeps multi-register reads out of seen, so a later single read of that
        // address still stays.
        return r.value_or_quantity > 1 || !seen.insert({r.function, r.address}).second;
    });
    return log;
}
