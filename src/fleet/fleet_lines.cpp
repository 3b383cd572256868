#include "fleet/fleet_lines.h"

#include "link/tcp_endpoint.h"

#include <algorithm>
#include <cctype>

namespace {

// "tcp://Gateway:502" and "tcp://gateway" lead to one host and port: "gateway:502".
std::string fleet_tcp_key(const std::string& port)
{
    const auto endpoint = parse_tcp_endpoint(port);
    const auto* tcp = std::get_if<TcpEndpoint>(&endpoint);
    std::string key = tcp ? tcp->text() : port;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return key;
}

bool fleet_same_line(const InventoryDrive& a, const InventoryDrive& b)
{
    const bool a_tcp = is_tcp_port_name(a.port), b_tcp = is_tcp_port_name(b.port);
    if (a_tcp != b_tcp)
        return false;
    if (a_tcp)
        return fleet_tcp_key(a.port) == fleet_tcp_key(b.port);
    return a.port == b.port || same_serial_port(a.port, b.port);
}

std::string fleet_line_settings_text(const InventoryDrive& d)
{
    return std::to_string(d.baud) + " baud " + std::to_string(d.data_bits) + d.parity + std::to_string(d.stop_bits);
}

} // namespace

std::variant<std::vector<FleetLine>, InventoryError> group_into_lines(std::span<const InventoryDrive> drives)
{
    std::vector<FleetLine> lines;
    for (size_t i = 0; i < drives.size(); ++i) {
        const InventoryDrive& drive = drives[i];
        auto line = std::find_if(lines.begin(), lines.end(),
                                 [&](const FleetLine& l) { return fleet_same_line(drives[l.drives.front()], drive); });
        if (line == lines.end()) {
            FleetLine added;
            added.tcp = is_tcp_port_name(drive.port);
            added.settings.Address = drive.port;
            added.settings.BaudRate = drive.baud;
            added.settings.DataBits = drive.data_bits;
            added.settings.Parity = std::string(1, drive.parity);
            added.settings.StopBits = drive.stop_bits;
            added.settings.InverterAddress = uint8_t(drive.slave);
            added.drives.push_back(i);
            lines.push_back(std::move(added));
            continue;
        }
        for (size_t other : line->drives)
            if (drives[other].slave == drive.slave)
                return InventoryError {drive.line, "'" + drive.name + "' has slave " + std::to_string(drive.slave)
                                                       + ", as '" + drives[other].name + "' on line "
                                                       + std::to_string(drives[other].line)
                                                       + " on the same line has"};
        const InventoryDrive& first = drives[line->drives.front()];
        if (!line->tcp && fleet_line_settings_text(first) != fleet_line_settings_text(drive))
            return InventoryError {drive.line, "'" + drive.name + "' is set to " + fleet_line_settings_text(drive)
                                                   + " on the line of '" + first.name + "' (line "
                                                   + std::to_string(first.line) + "), which is set to "
                                                   + fleet_line_settings_text(first)
                                                   + ": the drives of one line share its settings"};
        line->drives.push_back(i);
    }
    return lines;
}
