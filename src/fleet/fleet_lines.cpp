/*
 * Sorts inventory drives into lines, so that drives reached through the same port or gateway end
 * up under one connection. group_into_lines takes the drives in order and asks FleetLineMatch
 * whether each belongs with the first drive of a line found so far. A match is checked for a
 * clashing slave address and, on serial lines, for differing settings; no match starts a new line.
 * The first clash ends the grouping with an error in place of the lines.
 */
#include "fleet/fleet_lines.h"

#include "fleet/host_addresses.h"
#include "link/port_list.h"
#include "link/tcp_endpoint.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The host and port of a tcp:// port name, the host in lower case ("tcp://Gateway" gives
// "gateway", 502); the name itself when it names no endpoint.
std::pair<std::string, int> fleet_tcp_host_port(const std::string& port)
{
    const auto endpoint = parse_tcp_endpoint(port);
    const auto* tcp = std::get_if<TcpEndpoint>(&endpoint);
    std::string host = tcp ? tcp->host : port;
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return {host, tcp ? tcp->port : 0};
}

// Decides whether two drives share a line. Host names are resolved only where two endpoints
// differ in their host alone, and each at most once.
class FleetLineMatch {
public:
    // The tests run from cheap to costly: kind of port, then port number, then host text. Only
    // hosts that differ on the same port number reach the address lookup.
    bool same_line(const InventoryDrive& a, const InventoryDrive& b)
    {
        const bool a_tcp = is_tcp_port_name(a.port), b_tcp = is_tcp_port_name(b.port);
        if (a_tcp != b_tcp)
            return false;
        if (!a_tcp)
            return a.port == b.port || same_serial_port(a.port, b.port);
        const auto [a_host, a_port] = fleet_tcp_host_port(a.port);
        const auto [b_host, b_port] = fleet_tcp_host_port(b.port);
        if (a_port != b_port)
            return false;
        // "localhost" and "127.0.0.1" reach one gateway: its drives must not be read at once.
        return a_host == b_host || share_an_address(addresses(a_host), addresses(b_host));
    }

private:
    // The caller holds the references for two hosts at once; that works because inserting into a
    // std::map leaves references to its other elements valid. An empty answer is kept as well, so
    // that host is not looked up again.
    const std::vector<std::string>& addresses(const std::string& host)
    {
        auto known = resolved_.find(host);
        if (known == resolved_.end())
            known = resolved_.emplace(host, host_addresses(host)).first;
        return known->second;
    }
    std::map<std::string, std::vector<std::string>> resolved_;
};

// Serves both as the value compared and as the wording of the error, for example "9600 baud 8N1".
std::string fleet_line_settings_text(const InventoryDrive& d)
{
    return std::to_string(d.baud) + " baud " + std::to_string(d.data_bits) + d.parity + std::to_string(d.stop_bits);
}

} // namespace

std::variant<std::vector<FleetLine>, InventoryError> group_into_lines(std::span<const InventoryDrive> drives)
{
    std::vector<FleetLine> lines;
    FleetLineMatch match;
    for (size_t i = 0; i < drives.size(); ++i) {
        const InventoryDrive& drive = drives[i];
        // Only the first drive of each line is compared, and the first line that matches takes the
        // drive.
        auto line = std::find_if(lines.begin(), lines.end(), [&](const FleetLine& l) {
            return match.same_line(drives[l.drives.front()], drive);
        });
        if (line == lines.end()) {
            FleetLine added;
            added.tcp = is_tcp_port_name(drive.port);
            added.settings.Address = drive.port;
            added.settings.BaudRate = drive.baud;
            added.settings.DataBits = drive.data_bits;
            added.settings.Parity = std::string(1, drive.parity);
            added.settings.StopBits = drive.stop_bits;
            // This is the first drive's slave address only; back_up_drive passes each drive's own
            // address when it reads.
            added.settings.InverterAddress = uint8_t(drive.slave);
            added.drives.push_back(i);
            lines.push_back(std::move(added));
            continue;
        }
        // Applies to serial and TCP lines alike: two drives with slave 3 are an error on one line
        // but fine on different lines.
        for (size_t other : line->drives)
            if (drives[other].slave == drive.slave)
                return InventoryError {drive.line, "'" + drive.name + "' has slave " + std::to_string(drive.slave)
                                                       + ", as '" + drives[other].name + "' on line "
                                                       + std::to_string(drives[other].line)
                                                       + " on the same line has"};
        // Comparing with the first drive is enough, as every drive already on a serial line had to
        // match it. TCP lines skip this check.
        const InventoryDrive& first = drives[line->drives.front()];
        if (!line->tcp && fleet_line_settings_text(first) != fleet_line_settings_text(drive))
            return InventoryError {drive.line, "'" + drive.name + "' is set to " + fleet_line_settings_text(drive)
                                                   + " on the line of '" + first.name + "' (line "
                                                   + std::to_string(first.line) + "), which is set to "
                                                   + fleet_line_settings_text(first)
                                                   + ": the drives of one line share its settings"};
        // Appending keeps the indices in inventory order and leaves the line's first drive at the
        // front, where the matching above expects it.
        line->drives.push_back(i);
    }
    return lines;
}
