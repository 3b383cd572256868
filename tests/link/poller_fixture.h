// The poller running against a drive simulator over a pseudo-terminal, reporting to a
// RecorderDisplay. The poller is one thread for the whole test program: each test makes its
// own simulator and connection current and makes the poller start over with them.
#pragma once

#include "app/shared_state.h"
#include "catalog/model_registry.h"
#include "link/modbus.h"
#include "link/poller.h"
#include "link_catalogue.h"
#include "pty_pair.h"
#include "recorder_display.h"
#include "simulator/drive_simulator.h"

#include <gtest/gtest.h>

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

class PollerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::optional<std::string> error = drive.start();
        ASSERT_FALSE(error.has_value()) << *error;
        for (int slot = 0; slot < 6; ++slot)
            display.choose(slot, monitor::Null);
        set_poller_display(&display);
        make_current(drive, catalogue());
        start_or_restart_poller();
        ASSERT_TRUE(eventually([&] { return drive.writes().size() >= 2; })) << "no start writes";
    }
    void TearDown() override
    {
        set_poller_display(nullptr);
        std::lock_guard lock(shared_state_lock());
        client = nullptr;
    }

    virtual const ZOLT_data& catalogue() { return link_catalogue(); }

    // Waits until the poller has finished `count` more cycles.
    bool wait_cycles(uint64_t count, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        const uint64_t target = poller_progress().cycles + count;
        return eventually([&] { return poller_progress().cycles >= target; }, limit);
    }

    // The reads of one whole cycle that started after the log was cleared.
    std::vector<uint16_t> one_cycle_of_reads()
    {
        drive.sim->clear_request_log();
        EXPECT_TRUE(eventually([&] { return drive.status_reads() >= 3; }, std::chrono::seconds(20)));
        const std::vector<uint16_t> all = drive.reads();
        auto first = std::find(all.begin(), all.end(), uint16_t{0x3000});
        first = std::find(first + 1, all.end(), uint16_t{0x3000});
        const auto next = std::find(first + 1, all.end(), uint16_t{0x3000});
        return {first, next};
    }

    SimulatedDrive drive;
    RecorderDisplay display;
};
