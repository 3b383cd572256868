// Two threads on one connection, as the poller and the window thread share the client:
// their exchanges interleave only as whole exchanges, so each gets its own answers.
#include "test_catalogue.h"
#include "simulated_drive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(SharedConnection, ConcurrentRequestsEachGetTheirOwnAnswer)
{
    SimulatedDrive drive(serving(test_catalogue()));
    ASSERT_TRUE(drive.ok());
    drive.sim().set_reg(0x1003, 1111);
    drive.sim().set_reg(0x1004, 2222);

    constexpr int kRequests = 150;
    std::atomic<int> failed{0}, wrong{0};
    auto reader = [&](uint16_t address, uint16_t expected) {
        for (int i = 0; i < kRequests; ++i) {
            const ReadResult r = drive.connection()->read_registers(1, address, 1);
            if (!r.ok())
                ++failed;
            else if (r.values != std::vector<uint16_t>{expected})
                ++wrong;
        }
    };
    auto writer = [&] {
        for (int i = 0; i < kRequests; ++i)
            if (drive.connection()->write_register(1, 0x0002, static_cast<uint16_t>(i % 3)))
                ++failed;
    };
    std::thread a(reader, 0x1003, 1111), b(reader, 0x1004, 2222), c(writer);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(drive.sim().request_log().size(), 3u * kRequests);
}
