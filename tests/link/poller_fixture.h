// The poller running against a drive simulator over a pseudo-terminal, reporting to a
// RecorderDisplay. The poller is one thread for the whole test program: each test makes its
// own simulator and connection current and makes the poller start over with them.
#pragma once

#include "link/poller.h"
#include "recorder_display.h"
#include "simulated_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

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
