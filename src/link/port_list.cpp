// The serial ports present and their readable names.
#include "link/port_list.h"

#include "link/provided_ports.h"
#include "link/serial_device.h"
#include "link/tcp_endpoint.h"

#include <QSerialPortInfo>

#include <cstdio>

// The sources are tried from most to least readable. A USB adapter with vendor 0x1a86, product
// 0x7523 and no maker or description becomes "USB serial (1a86 7523)".
std::string port_friendly_name(const SerialPortFacts& port)
{
    if (!port.description.empty())
        return port.description;
    if (port.vendor_id) {
        auto hex = [](uint16_t id) {
            char text[8];
            std::snprintf(text, sizeof text, "%04x", id);
            return std::string(text);
        };
        const std::string maker = port.manufacturer.empty() ? hex(*port.vendor_id) : port.manufacturer;
        return "USB serial (" + maker + (port.product_id ? " " + hex(*port.product_id) : std::string()) + ")";
    }
    return port.port_name;
}

bool same_serial_port(const std::string& port_a, const std::string& port_b)
{
    auto own_line = [](const std::string& port) { return is_tcp_port_name(port) || provided_port(port).has_value(); };
    // Empty names are refused before any path is built: on Linux two of them would both become
    // "/dev/" and compare as one device.
    if (port_a.empty() || port_b.empty() || own_line(port_a) || own_line(port_b))
        return false;
    return serial_device::same_device(serial_device::device_path(port_a), serial_device::device_path(port_b));
}

std::vector<SerialPortEntry> comlist2()
{
    std::vector<SerialPortEntry> ports;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
#ifdef _WIN32
        if (!port.portName().startsWith(QLatin1String("COM")))
            continue;
#endif
        SerialPortFacts facts;
        facts.port_name = port.portName().toStdString();
        // Trimming makes a description of blanks count as empty, so port_friendly_name goes on to
        // the next source instead of showing a blank name.
        facts.description = port.description().trimmed().toStdString();
        facts.manufacturer = port.manufacturer().trimmed().toStdString();
        if (port.hasVendorIdentifier())
            facts.vendor_id = port.vendorIdentifier();
        if (port.hasProductIdentifier())
            facts.product_id = port.productIdentifier();
        ports.push_back({facts.port_name, port_friendly_name(facts)});
    }
    // provided_port_entries returns its own copies, so moving the strings out of them leaves the
    // registered ports untouched.
    for (SerialPortEntry& provided : provided_port_entries())
        ports.push_back(std::move(provided));
    return ports;
}
