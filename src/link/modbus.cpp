// The serial settings in use, the current connection and making a connection.
#include "link/modbus.h"

#include "base/shared_state.h"


std::shared_ptr<ModbusConnection> current_client()
{
    std::lock_guard lock(shared_state_lock());
    return client;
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
