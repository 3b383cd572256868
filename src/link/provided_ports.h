// Ports that the tool provides itself rather than the system, such as the simulated drive: each
// has a name for the port list and opens, for one connection, a line the connection then uses
// like any serial device. The link knows them only through this list.
#pragma once

#include "link/port_entry.h"
#include "link/serial_settings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// What stays open while a connection uses a provided port; closing the connection destroys it.
class ProvidedLine {
public:
    virtual ~ProvidedLine() = default;
    // The serial device the connection opens.
    virtual std::string device_path() const = 0;
};

struct ProvidedPort {
    std::string port_name;      // as it appears in Modbusinis::Address ("SIM")
    std::string friendly_name;  // as the port list shows it ("Simulated drive")
    // Opens the line for a connection with these settings, or says why it cannot.
    std::function<std::variant<std::unique_ptr<ProvidedLine>, std::string>(const Modbusinis&)> open;
};

// Adds a port to the list, or replaces the one of the same name.
void provide_port(ProvidedPort port);
// The provided port of that name, if there is one.
std::optional<ProvidedPort> provided_port(std::string_view port_name);
// The provided ports as port-list entries, in the order they were first provided.
std::vector<SerialPortEntry> provided_port_entries();
