/*
 * Works out which rows a transfer touches and how they group into requests, as catalogue indices;
 * it sends nothing and changes no row. plan_reads and plan_writes make the same single pass: a row
 * joins the last run if it fits there, otherwise it opens a new one. Earlier runs are not
 * revisited, so the order of the input decides the grouping.
 */
#include "params/transfer_plan.h"

#include <algorithm>

std::vector<ReadBlock> plan_reads(std::span<const ZOLT_code> rows, int block_size)
{
    // Clamping comes before the conversion to size_t: 0 or a negative size becomes 1 instead of a
    // huge limit.
    const size_t limit = size_t(std::clamp(block_size, 1, kMaxBlockSize));
    std::vector<ReadBlock> blocks;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ZOLT_code& row = rows[i];
        if (row.FirstMenu)
            continue;
        const uint32_t address = parameter_address(row);
        if (!blocks.empty()) {
            ReadBlock& open = blocks.back();
            // A block at address 100 with three rows accepts only address 103, and only if the
            // limit is above 3. The sum is wider than 16 bits, so a block ending at 0xFFFF does
            // not wrap round and continue at 0.
            if (open.rows.size() < limit && uint32_t(open.address) + open.rows.size() == address) {
                open.rows.push_back(i);
                continue;
            }
        }
        blocks.push_back(ReadBlock {static_cast<uint16_t>(address), {i}});
    }
    return blocks;
}

std::optional<uint16_t> upload_address(const ZOLT_code& row, bool eeprom)
{
    if (eeprom)
        return parameter_address(row.GroupAddr, row.SerialAddr);
    return ram_address(row.GroupAddr, row.SerialAddr);
}

std::vector<WriteRun> plan_writes(std::span<const ZOLT_code> rows, std::span<const size_t> chosen, bool eeprom,
                                  int block_size)
{
    const size_t limit = size_t(std::clamp(block_size, 1, kMaxWriteBlockSize));
    std::vector<WriteRun> runs;
    // The indices are used unchecked, so each must be below rows.size().
    for (size_t i : chosen) {
        const std::optional<uint16_t> address = upload_address(rows[i], eeprom);
        if (!address)
            continue;
        if (!runs.empty()) {
            WriteRun& open = runs.back();
            if (open.rows.size() < limit && uint32_t(open.address) + open.rows.size() == *address) {
                open.rows.push_back(i);
                continue;
            }
        }
        runs.push_back(WriteRun {*address, {i}});
    }
    return runs;
}

ChangedOnlyChoice choose_changed_rows(std::span<const ZOLT_code> rows, bool skip_unknown)
{
    ChangedOnlyChoice choice;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ZOLT_code& row = rows[i];
        if (row.FirstMenu || !row.CurrentValueValid)
            continue;
        // unknown counts these rows whether or not they are written. With two unknown, one
        // unchanged and two differing rows, write holds four, or two when skip_unknown is set.
        if (!row.DriveValueKnown) {
            ++choice.unknown;
            if (!skip_unknown)
                choice.write.push_back(i);
        } else if (row.DriveValue == row.CurrentValue) {
            ++choice.unchanged;
        } else {
            choice.write.push_back(i);
        }
    }
    return choice;
}
