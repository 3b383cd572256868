// The Modbus TCP endpoints used last ("tcp://HOST[:PORT]"), kept between runs so that the
// port dialog can offer them again after the serial ports.
#pragma once

#include <string>
#include <vector>

inline constexpr size_t kRecentTcpPorts = 5;

// recent with entry moved or added to the front, older copies of it removed, at most
// kRecentTcpPorts long.
std::vector<std::string> with_recent(std::vector<std::string> recent, const std::string& entry);

// The remembered entries, most recent first. Entries that are not Modbus TCP port names
// (a settings file edited by hand) are left out.
std::vector<std::string> load_recent_tcp_ports();

// Puts port_name at the front of the remembered entries and stores them.
void remember_tcp_port(const std::string& port_name);
