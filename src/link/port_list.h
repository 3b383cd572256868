// The serial ports present, their readable names, and whether two port names lead to one device.
#pragma once

#include "link/port_entry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the system reports about a serial port, for its friendly name.
struct SerialPortFacts {
    std::string port_name;      // "ttyS0", "ttyUSB0", "COM3"
    std::string description;    // empty where the system has none
    std::string manufacturer;   // of a USB adapter; may be empty
    std::optional<uint16_t> vendor_id, product_id;  // USB adapters only
};

// A readable name for a port, never empty: the system's description; else, for a USB
// adapter, "USB serial (MAKER PRODUCT)" with the maker's name or vendor id and the product
// id in hexadecimal; else the port name itself.
std::string port_friendly_name(const SerialPortFacts& port);

// The serial ports present, in the order the system lists them, followed by the ports the
// tool provides itself (link/provided_ports.h), such as "Simulated drive" (port name "SIM").
std::vector<SerialPortEntry> comlist2();

// True when two port names lead to one serial device ("ttyUSB0", "/dev/ttyUSB0" and a link to
// it). Modbus TCP endpoints and the ports the tool provides itself never share a device: each
// connection to them has a line of its own.
bool same_serial_port(const std::string& port_a, const std::string& port_b);
