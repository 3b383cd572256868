// A simulated drive serving the test catalogue with its limit rows on a pseudo-terminal, and a
// libmodbus master of our own (not the tool's connection) talking to it.
#pragma once

#include "eventually.h"
#include "rtu_master.h"
#include "simulated_drive.h"
#include "test_catalogue.h"

#include <gtest/gtest.h>

#include <memory>

class SimFixture : public ::testing::Test {
protected:
    virtual SimulatorOptions options() { return serving(test_catalogue_with_limit_rows()); }
    void SetUp() override
    {
        ASSERT_TRUE(drive.start(options(), SimulatedDrive::Master::Other));
        sim = &drive.sim();
        master = std::make_unique<RtuMaster>(drive.port_name());
        ASSERT_TRUE(master->connected()) << drive.port_name();
    }
    void TearDown() override { master.reset(); }
    uint16_t read1(uint16_t address)
    {
        auto r = master->read(address);
        EXPECT_TRUE(r.ok) << std::hex << address << " errno " << std::dec << r.error;
        return r.ok ? r.values[0] : 0xDEAD;
    }

    SimulatedDrive drive;
    DriveSimulator* sim = nullptr;
    std::unique_ptr<RtuMaster> master;
};
