// A drive simulator serving the link's test catalogue on a pseudo-terminal, with our open
// connection to it, and what the simulator saw of it.
#pragma once

#include "app/shared_state.h"
#include "catalog/model_registry.h"
#include "link/modbus.h"
#include "link_catalogue.h"
#include "pty_pair.h"
#include "sim/drive_simulator.h"

#include <algorithm>
#include <memory>

// A drive on a pseudo-terminal and our open connection to it.
struct SimulatedDrive {
    std::unique_ptr<DriveSimulator> sim;
    std::shared_ptr<ModbusConnection> connection;
    Modbusinis settings;

    std::optional<std::string> start()
    {
        SimulatorOptions options;
        options.catalogue = &link_catalogue();
        sim = std::make_unique<DriveSimulator>(options);
        if (auto error = sim->start())
            return error;
        settings = line_settings_for(sim->device_path());
        connection = std::make_shared<ModbusConnection>(settings);
        if (auto error = connection->open())
            return error->message();
        return std::nullopt;
    }
    ~SimulatedDrive()
    {
        if (connection)
            connection->close();
    }

    std::vector<uint16_t> reads() const
    {
        std::vector<uint16_t> addresses;
        for (const SimRequest& r : sim->request_log())
            if (r.function == 3)
                addresses.push_back(r.address);
        return addresses;
    }
    std::vector<std::pair<uint16_t, uint16_t>> writes() const
    {
        std::vector<std::pair<uint16_t, uint16_t>> written;
        for (const SimRequest& r : sim->request_log())
            if (r.function == 6)
                written.emplace_back(r.address, r.value_or_quantity);
        return written;
    }
    // Start and quantity of every read, in order.
    std::vector<std::pair<uint16_t, uint16_t>> read_shapes() const
    {
        std::vector<std::pair<uint16_t, uint16_t>> shapes;
        for (const SimRequest& r : sim->request_log())
            if (r.function == 3)
                shapes.emplace_back(r.address, r.value_or_quantity);
        return shapes;
    }
    size_t status_reads() const
    {
        const std::vector<uint16_t> all = reads();
        return static_cast<size_t>(std::count(all.begin(), all.end(), uint16_t{0x3000}));
    }
};

// Makes the drive's connection, settings and the catalogue the current ones.
inline void make_current(const SimulatedDrive& drive, const ZOLT_data& catalogue)
{
    std::lock_guard lock(shared_state_lock());
    client = drive.connection;
    Modbusini = drive.settings;
    ZOLT_data_main = catalogue;
}
