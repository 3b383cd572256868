// The lines of a fleet: drives on one serial port, or behind one Modbus TCP host and port, share
// one line and are reached one after another over one connection; different lines can be
// reached at the same time. Plain C++.
#pragma once

#include "fleet/inventory.h"
#include "link/serial_settings.h"

#include <span>
#include <variant>
#include <vector>

struct FleetLine {
    Modbusinis settings;         // the port as the line's first drive names it, and its line settings
    std::vector<size_t> drives;  // indices into the inventory, in inventory order
    bool tcp = false;
};

// The lines of the inventory's drives, in the order their first drives are listed. Serial ports
// are one line when they lead to one device (a device path and a link to it, "ttyUSB0" and
// "/dev/ttyUSB0"); tcp:// ports when they name one host and port: one host name in any case, or
// names and addresses that resolve to a common address ("localhost" and "127.0.0.1"), with the
// port 502 given or left out. An error names the
// inventory line of a drive that shares a serial line with another at different line settings,
// or a line with another drive at its slave address.
std::variant<std::vector<FleetLine>, InventoryError> group_into_lines(std::span<const InventoryDrive> drives);
