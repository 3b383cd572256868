// A drive simulator serving the test catalogue on a pseudo-terminal, and a libmodbus
// master connected to it.
#pragma once

#include "eventually.h"
#include "rtu_master.h"
#include "sim/drive_simulator.h"
#include "test_catalogue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class SimFixture : public ::testing::Test {
protected:
    virtual SimulatorOptions options()
    {
        SimulatorOptions o;
        o.catalogue = &test_catalogue();
        return o;
    }
    void SetUp() override
    {
        sim = std::make_unique<DriveSimulator>(options());
        auto err = sim->start();
        ASSERT_FALSE(err) << *err;
        master = std::make_unique<RtuMaster>(sim->device_path());
        ASSERT_TRUE(master->connected()) << sim->device_path();
    }
    void TearDown() override
    {
        master.reset();
        sim.reset();
    }
    uint16_t read1(uint16_t address)
    {
        auto r = master->read(address);
        EXPECT_TRUE(r.ok) << std::hex << address << " errno " << std::dec << r.error;
        return r.ok ? r.values[0] : 0xDEAD;
    }

    std::unique_ptr<DriveSimulator> sim;
    std::unique_ptr<RtuMaster> master;
};
