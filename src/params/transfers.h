// DownLoad and UpLoad: every parameter of a catalogue read from or written to the drive,
// one single-register request per parameter, strictly in catalogue order. Plain C++; the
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

// A transfer stops after this many exchanges in a row that got no answer at all: the drive
// is gone, and waiting out a time-out for every remaining row would take minutes.
inline constexpr size_t kDeadDriveLimit = 5;

struct TransferSummary {
    size_t total = 0;    // requests the transfer would send
    size_t sent = 0;     // rows sent (a row read again counts once)
    size_t failed = 0;   // rows that failed (reads: error or empty answer; writes: error or wrong echo)
    size_t skipped = 0;  // rows passed over (UpLoad: no RAM address while the EEPROM box is clear)
    bool cancelled = false;
    bool no_connection = false;  // nothing was sent because there is no connection
    std::vector<size_t> failed_rows;  // catalogue indices of the failed rows, in catalogue order
    std::string stopped_at;           // code of the row where the drive stopped answering, if it did
    size_t succeeded() const { return sent - failed; }
    size_t not_sent() const { return total - sent; }
    bool complete() const { return !no_connection && !cancelled && failed == 0 && sent == total; }
};

// Number of reads a DownLoad sends: one per parameter row.
size_t download_total(std::span<const ZOLT_code> rows);

// Reads every parameter row at its parameter address (quantity 1) from the slave and stores the
// first word as the row's valid value. Logs one line per read ("F0.5:0"; a password row without
// its value) and one line per failure ("F0.5:\t<error>"), where the row keeps its value and is
// marked ReadFailed until a later read succeeds. A row whose answer the connection later finds
// suspect is read again; if that fails, the row gets back the value it had before.
// Stops after kDeadDriveLimit reads in a row without any answer ("the drive stopped answering
// at P6.21"), keeping what was read. With link == nullptr no request is made.
TransferSummary download_parameters(std::span<ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                    const TransferControl& control = {});

// Writes every parameter row holding a valid value: at its parameter address when eeprom is set,
// else at its RAM address. Rows without a RAM address (group 0x1F) are skipped then, with one log
// line each. Failed writes (an error, or an echo that does not repeat the write) are counted and
// logged; kDeadDriveLimit writes in a row without any answer stop the transfer.
TransferSummary upload_parameters(std::span<const ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                  bool eeprom, const TransferControl& control = {});
