/*
 * Runs a simulated drive and a Modbus connection to it for a test, and filters the simulator's
 * request log down to first reads.
 */
#include "sim_link.h"

#include "app/shared_state.h"
#include "catalog/model_registry.h"

#include <gtest/gtest.h>

#include <set>

SimLink::SimLink(int max_block)
{
    // The simulator is given a pointer to this copy, so it must outlive the constructor; each
    // construction overwrites the same object.
    static ZOLT_data served;
    {
        std::lock_guard lock(shared_state_lock());
        served = ZOLT_data_main;
    }
    SimulatorOptions options;
    options.catalogue = &served;
    options.model = served.ZOLT_model_name;
    options.max_block = max_block;
    sim = std::make_unique<DriveSimulator>(options);
    if (auto error = sim->start()) {
        ADD_FAILURE() << "simulator: " << *error;
        return;
    }
    const Modbusinis settings {sim->device_path(), 9600, 8, std::string("N"), 1, 1};
    link = std::make_shared<ModbusConnection>(settings);
    if (auto error = link->open()) {
        ADD_FAILURE() << "open: " << error->text;
        return;
    }
    // Stays false after either early return, since ADD_FAILURE does not end the test.
    ok = true;
}

SimLink::~SimLink()
{
    {
        // Only this object's own connection is withdrawn; a client installed since then stays.
        std::lock_guard lock(shared_state_lock());
        if (client == link)
            client.reset();
    }
    if (link)
        link->close();
    if (sim)
        sim->stop();
}

void SimLink::install_as_client()
{
    std::lock_guard lock(shared_state_lock());
    client = link;
    Modbusini = link->settings();
}

std::vector<SimRequest> first_reads(std::vector<SimRequest> log)
{
    std::set<std::pair<uint8_t, uint16_t>> seen;
    std::erase_if(log, [&](const SimRequest& r) {
        if (r.function != 3)
            return false;
        // The quantity test comes first, so a block read never marks its address as seen: reads 5,
        // 5 and 5 with quantity 2 leave just the first.
        return r.value_or_quantity > 1 || !seen.insert({r.function, r.address}).second;
    });
    return log;
}
