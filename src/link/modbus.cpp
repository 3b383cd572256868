// The serial settings, the current connection, the port list and making a connection.
#include "link/modbus.h"

#include "app/shared_state.h"

#include <QSerialPortInfo>

Modbusinis Modbusini;
std::shared_ptr<ModbusConnection> client;

std::shared_ptr<ModbusConnection> current_client()
{
    std::lock_guard lock(shared_state_lock());
    return client;
}

std::vector<SerialPortEntry> comlist2()
{
    std::vector<SerialPortEntry> ports;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
#ifdef _WIN32
        if (!port.portName().startsWith(QLatin1String("COM")))
            continue;
#endif
        ports.push_back({port.portName().toStdString(), port.description().toStdString()});
    }
    ports.push_back({"SIM", "Simulated drive"});
    return ports;
}

std::pair<std::optional<ModbusError>, std::shared_ptr<ModbusConnection>> modbusinit()
{
    std::shared_ptr<ModbusConnection> connection;
    {
        std::lock_guard lock(shared_state_lock());
        connection = std::make_shared<ModbusConnection>(Modbusini);
        client = connection;
    }
    // Opened outside the lock: opening may take a while and the poller must not wait for it.
    return {connection->open(), connection};
}
