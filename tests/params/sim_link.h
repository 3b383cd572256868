// A drive simulator on a pseudo-terminal serving the active catalogue, and an open connection to it.
#pragma once

#include "link/modbus.h"
#include "sim/drive_simulator.h"

#include <memory>
#include <vector>

// The requests of a DownLoad of single reads without the reads that prove its values: reads of
// more than one register, and reads of a register asked before.
std::vector<SimRequest> first_reads(std::vector<SimRequest> log);

struct SimLink {
    // Serves ZOLT_data_main (copied at construction) as slave 1 and opens a connection to it; a
    // read may ask for up to max_block registers.
    explicit SimLink(int max_block = 12);
    ~SimLink();
    // Makes the connection the tool's shared client, with slave 1, as an applied port dialog does.
    void install_as_client();

    std::unique_ptr<DriveSimulator> sim;
    std::shared_ptr<ModbusConnection> link;
    bool ok = false;
};
