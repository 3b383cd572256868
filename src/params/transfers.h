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

class ModbusConnection;

struct TransferControl {
    // Called before each request with the number of requests done so far and the total.
    std::function<void(size_t done, size_t total)> progress;
    // Checked before each request; when set, the transfer stops and keeps what it has done.
    const std::atomic<bool>* cancel = nullptr;
};

struct TransferSummary {
    size_t total = 0;    // requests the transfer would send
    size_t sent = 0;     // requests sent
    size_t failed = 0;   // requests that failed (reads: error or empty answer; writes: error)
    size_t skipped = 0;  // rows passed over (UpLoad: no RAM address while the EEPROM box is clear)
    bool cancelled = false;
    bool no_connection = false;  // nothing was sent because there is no connection
    size_t succeeded() const { return sent - failed; }
};

// Number of reads a DownLoad sends: one per parameter row.
size_t download_total(std::span<const ZOLT_code> rows);

// Reads every parameter row at its parameter address (quantity 1) from the slave and stores the
// first word as the row's valid value. Logs one line per read ("F0.5:0"; a password row without
// its value) and one line per failure ("F0.5:\t<error>"), where the row keeps its state.
// With link == nullptr no request is made.
TransferSummary download_parameters(std::span<ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                    const TransferControl& control = {});

// Writes every parameter row holding a valid value: at its parameter address when eeprom is set,
// else at its RAM address. Rows without a RAM address (group 0x1F) are skipped then, with one log
// line each. Write errors are counted but not logged and never stop the loop.
TransferSummary upload_parameters(std::span<const ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                  bool eeprom, const TransferControl& control = {});
