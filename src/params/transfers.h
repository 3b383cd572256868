// DownLoad and UpLoad: every parameter of a catalogue read from or written to the drive in
// catalogue order, by default one single-register request per parameter, or in blocks of
// consecutive registers. Plain C++; the
// parameter page runs these on a worker thread and the command line calls them directly.
#pragma once

#include "catalog/ZOLT_data.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class ModbusConnection;

struct TransferControl {
    // Called before each request with the number of requests done so far and the total.
    std::function<void(size_t done, size_t total)> progress;
    // Checked before each request; when set, the transfer stops and keeps what it has done.
    const std::atomic<bool>* cancel = nullptr;
};

// A transfer stops after this many exchanges in a row that got no answer fitting their request
// (no answer at all, a broken frame, an answer to another request): the drive is gone or the
// line is unusable, and waiting out a time-out for every remaining row would take minutes.
inline constexpr size_t kDeadDriveLimit = 5;
// A DownLoad checks a row's word against a second read at most this often (reading the row again
// between checks) before the row fails as not proven.
inline constexpr int kProofAttempts = 3;
// After this many refused block reads (or block writes) in a row, the rest of a transfer goes
// one register at a time.
inline constexpr int kRefusedBlocksLimit = 2;

struct TransferSummary {
    size_t total = 0;    // rows the transfer would read or write
    size_t sent = 0;     // rows sent (a row read again counts once; a block read sends several)
    size_t requests = 0; // requests sent (a block read is one request for several rows)
    size_t failed = 0;   // rows that failed (reads: error or empty answer; writes: error or wrong echo)
    size_t skipped = 0;  // rows passed over (UpLoad: no RAM address while the EEPROM box is clear)
    size_t unchanged = 0;        // changed-only UpLoad: rows not written because the drive holds their value
    size_t unknown_skipped = 0;  // changed-only UpLoad: rows not written because the drive value is unknown
    size_t blocks_refused = 0;   // block reads or block writes answered by an error or by nothing
                                 // (a block write also when its read-back was)
    bool blocks_abandoned = false;  // after refused blocks the rest went one register at a time
    bool cancelled = false;
    bool no_connection = false;  // nothing was sent because there is no connection
    std::vector<size_t> failed_rows;  // catalogue indices of the failed rows, in catalogue order
    size_t unproven = 0;              // DownLoad: rows not kept because their answers could not be proven
    std::string stopped_at;           // code of the row where the transfer stopped, if it stopped
    std::string stop_reason;          // why it stopped: "the drive stopped answering at P0.10"
    size_t succeeded() const { return sent - failed; }
    size_t not_sent() const { return total - sent; }
    bool complete() const { return !no_connection && !cancelled && failed == 0 && sent == total; }
};

struct UploadOptions {
    bool eeprom = false;        // write to the parameter addresses instead of the RAM addresses
    bool changed_only = false;  // write only rows whose value differs from the drive's known value
    bool skip_unknown = false;  // changed-only: also leave out rows whose drive value is unknown
    int block_size = 1;         // more than 1: runs of up to this many rows go out as one block write
};

// Number of reads a DownLoad sends: one per parameter row.
size_t download_total(std::span<const ZOLT_code> rows);

// Reads every parameter row at its parameter address from the slave and stores the word as the
// row's valid value (and as the value the drive is known to hold). Logs one line per row read
// ("F0.5:0"; a password row without its value) and one line per failure ("F0.5:\t<error>"),
// where the row keeps its value and is marked ReadFailed until a later read succeeds. With
// block_size 1 every row is a quantity-1 read; with more, runs of consecutive addresses are read
// in one request each (see plan_reads). A block answered by an error or by nothing is read again
// one register at a time; after two such blocks in a row the rest of the transfer uses
// quantity-1 reads.
//
// A word is kept only when a second read of its register gives the same (link/value_proof.h):
// every chunk of rows read is read again, runs of consecutive addresses in one request each, and
// a row whose words differ is read again and checked again, up to kProofAttempts rounds; a row
// never proven gets back the state it had before and fails (counted as unproven). Over Modbus
// TCP the transaction id proves each answer. Stops after kDeadDriveLimit exchanges in a row
// without a fitting answer, block reads included ("the drive stopped answering at P6.21"),
// keeping what was proven. A row whose read got no fitting answer (not a refusal) is read once
// more at the end. With link == nullptr no request is made.
TransferSummary download_parameters(std::span<ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                    const TransferControl& control = {}, int block_size = 1);

// Writes every parameter row holding a valid value: at its parameter address when eeprom is set,
// else at its RAM address. Rows without a RAM address (group 0x1F) are skipped then, with one log
// line each. Failed writes (an error, or an echo that does not repeat the write) are counted and
// logged; kDeadDriveLimit exchanges in a row without an answer that fits them stop the transfer.
// A write the drive confirmed records the value as the drive's. With options.changed_only only
// the rows that choose_changed_rows picks are written; the others are counted as unchanged or
// unknown_skipped.
//
// With options.block_size above 1, runs of rows written to consecutive addresses (plan_writes)
// go out as one block write each, and the run is read back in one read: a row that reads back
// another value than was written failed as a refused single write does (its drive value is the
// one read back). A run whose block write or read-back is answered by an error or by nothing is
// written again one register at a time; after kRefusedBlocksLimit such runs in a row the rest of
// the transfer goes one register at a time (blocks_refused, blocks_abandoned).
TransferSummary upload_parameters(std::span<ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                  const UploadOptions& options, const TransferControl& control = {});
inline TransferSummary upload_parameters(std::span<ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                         bool eeprom, const TransferControl& control = {})
{
    UploadOptions options;
    options.eeprom = eeprom;
    return upload_parameters(rows, link, slave, options, control);
}

// Reads the drive's value of every parameter row into DriveValue (DriveValueKnown), leaving the
// rows' own values alone: what a changed-only UpLoad compares against. Rows that fail to read
// stay unknown. Reads (and logs) as download_parameters does, blocks included.
TransferSummary read_drive_values(std::span<ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                  const TransferControl& control = {}, int block_size = 1);
