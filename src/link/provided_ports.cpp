/*
 * Keeps one process-wide list of provided ports, unique by port name, behind a single mutex.
 * Registering replaces an entry in place or appends it, and lookups hand out copies, so a caller
 * runs a port's open function without holding the lock.
 */
#include "link/provided_ports.h"

#include <algorithm>
#include <mutex>

namespace {

std::mutex ports_lock;
std::vector<ProvidedPort>& ports()
{
    // Built on first use, so a port can be registered during static initialisation. Callers hold
    // ports_lock while they use the reference.
    static std::vector<ProvidedPort> list;
    return list;
}

} // namespace

void provide_port(ProvidedPort port)
{
    std::lock_guard lock(ports_lock);
    auto& list = ports();
    auto same = std::find_if(list.begin(), list.end(), [&](const ProvidedPort& p) { return p.port_name == port.port_name; });
    if (same != list.end())
        *same = std::move(port);
    else
        list.push_back(std::move(port));
}

std::optional<ProvidedPort> provided_port(std::string_view port_name)
{
    std::lock_guard lock(ports_lock);
    for (const ProvidedPort& port : ports())
        if (port.port_name == port_name)
            return port;
    return std::nullopt;
}

std::vector<SerialPortEntry> provided_port_entries()
{
    std::lock_guard lock(ports_lock);
    std::vector<SerialPortEntry> entries;
    for (const ProvidedPort& port : ports())
        entries.push_back({port.port_name, port.friendly_name});
    return entries;
}
