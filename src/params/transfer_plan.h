// Planning of DownLoad reads and UpLoad writes over the catalogue rows, and the choice of the rows
// a changed-only UpLoad writes. Plain C++, shared by the parameter page and the command line.
#pragma once

#include "catalog/ZOLT_data.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Most registers one read may ask for on the wire.
inline constexpr int kMaxBlockSize = 125;
// Most registers one block write (function 16) may carry on the wire.
inline constexpr int kMaxWriteBlockSize = 123;
// Block size of the window's "Fast" DownLoad and UpLoad.
inline constexpr int kFastBlockSize = 12;

// Registers at consecutive addresses from `address` that belong to the catalogue rows listed:
// rows[k] is at address + k. A read takes word k into rows[k]; a block write sends rows[k]'s value
// as word k.
struct RegisterRun {
    uint16_t address = 0;
    std::vector<size_t> rows;
    uint16_t quantity() const { return static_cast<uint16_t>(rows.size()); }
};
using ReadBlock = RegisterRun;
using WriteRun = RegisterRun;

// The DownLoad's reads in catalogue order. With block_size 1 every parameter row is a read of its
// own; with more, a read takes the following parameter rows as long as each has the address one
// above the one before (headers between them do not break a block) and the block holds fewer
// than block_size rows. A row whose address is not one above stays out, so every address of a
// block belongs to a catalogue row. block_size is clamped to 1..kMaxBlockSize.
std::vector<ReadBlock> plan_reads(std::span<const ZOLT_code> rows, int block_size);

// The address an UpLoad writes a row to: its parameter address when eeprom is set, else its RAM
// address; none for a row without RAM address (group 0x1F) while eeprom is not set.
std::optional<uint16_t> upload_address(const ZOLT_code& row, bool eeprom);

// The UpLoad's writes over the rows `chosen` (catalogue indices in catalogue order), at the
// address each is written to (upload_address). A run takes the following chosen rows as long as
// each is written to the address one above the one before and the run holds fewer than
// block_size rows; a row not chosen between two chosen ones leaves a gap in the addresses and so
// ends the run. Rows without an address are in no run. block_size is clamped to
// 1..kMaxWriteBlockSize.
std::vector<WriteRun> plan_writes(std::span<const ZOLT_code> rows, std::span<const size_t> chosen, bool eeprom,
                                  int block_size);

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
