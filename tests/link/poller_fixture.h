// The poller running against a drive simulator over a pseudo-terminal, reporting to a
// RecorderDisplay. The poller is one thread for the whole test program: each test makes its
// own simulator and connection current and makes the poller start over with them.
#pragma once

#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "link/poller.h"
#include "recorder_display.h"
#include "test_catalogue.h"
#include "simulated_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

class PollerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drive.start(serving(test_catalogue())));
        for (int slot = 0; slot < 6; ++slot)
            display.choose(slot, monitor::Null);
        set_poller_display(&display);
        drive.install_as_client(&catalogue());
        start_or_restart_poller();
        ASSERT_TRUE(eventually([&] { return drive.writes().size() >= 2; })) << "no start writes";
    }
    void TearDown() override
    {
        set_poller_display(nullptr);
        std::lock_guard lock(shared_state_lock());
        client = nullptr;
    }

    virtual const ZOLT_data& catalogue() { return test_catalogue(); }

    // Waits until the poller has finished `count` more cycles.
    ::testing::AssertionResult wait_cycles(uint64_t count, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        const uint64_t target = poller_progress().cycles + count;
        return eventually([&] { return poller_progress().cycles >= target; }, limit);
    }

    // The reads (start and quantity) of one whole cycle that started after the log was cleared.
    std::vector<std::pair<uint16_t, uint16_t>> one_cycle_of_reads()
    {
        drive.sim().clear_request_log();
        EXPECT_TRUE(eventually([&] { return drive.status_reads() >= 4; }, std::chrono::seconds(20)));
        const auto all = drive.read_shapes();
        auto is_status = [](const std::pair<uint16_t, uint16_t>& read) { return read.first == 0x3000; };
        // The third cycle: the first ones may still read as the cycle before the log was
        // cleared, or prove a lone register by asking it twice.
        auto first = std::find_if(all.begin(), all.end(), is_status);
        first = std::find_if(first + 1, all.end(), is_status);
        first = std::find_if(first + 1, all.end(), is_status);
        const auto next = std::find_if(first + 1, all.end(), is_status);
        return {first, next};
    }

    SimulatedDrive drive;
    RecorderDisplay display;
};
