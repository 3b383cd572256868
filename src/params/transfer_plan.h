// Planning of DownLoad reads and changed-only UpLoad writes over the catalogue rows. Plain C++,
// shared by the parameter page and the command line.
#pragma once

#include "catalog/ZOLT_data.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Most registers one read may ask for on the wire.
inline constexpr int kMaxBlockSize = 125;
// Block size of the window's "Fast" DownLoad.
inline constexpr int kFastBlockSize = 12;

// One read: quantity registers from address, whose values belong to the catalogue rows listed
// (rows[k] takes word k).
struct ReadBlock {
    uint16_t address = 0;
    std::vector<size_t> rows;
    uint16_t quantity() const { return static_cast<uint16_t>(rows.size()); }
};

// The DownLoad's reads in catalogue order. With block_size 1 every parameter row is a read of its
// own; with more, a read takes the following parameter rows as long as each has the address one
// above the one before (headers between them do not break a block) and the block holds fewer
// than block_size rows. A row whose address is not one above stays out, so every address of a
// block belongs to a catalogue row. block_size is clamped to 1..kMaxBlockSize.
std::vector<ReadBlock> plan_reads(std::span<const ZOLT_code> rows, int block_size);

// The value the drive was last known to hold for each row: set by a read and by a write that
// the drive confirmed, forgotten by Reset.
struct ChangedOnlyChoice {
    std::vector<size_t> write;      // rows to write: valid, drive value unknown or different
    size_t unchanged = 0;           // valid rows whose value equals the drive's
    size_t unknown = 0;             // valid rows whose drive value is unknown (part of write unless skipped)
};

// Picks the rows a changed-only UpLoad writes. Rows with an unknown drive value are written
// unless skip_unknown is set.
ChangedOnlyChoice choose_changed_rows(std::span<const ZOLT_code> rows, bool skip_unknown);
