// Injected line faults, observed by a libmodbus master; line timing; the line coming and going.
#include "sim_fixture.h"

#include "catalog/register_map.h"
#include "sim/wire_timing.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Faults = SimFixture;
using Clock = std::chrono::steady_clock;

// Bytes that reach the master's device within deadline, read past libmodbus.
std::vector<uint8_t> bytes_arriving(int fd, std::chrono::milliseconds deadline)
{
    std::vector<uint8_t> got;
    const auto end = Clock::now() + deadline;
    while (Clock::now() < end) {
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
            uint8_t buf[64];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0)
                got.insert(got.end(), buf, buf + n);
        } else if (!got.empty()) {
            break;
        }
    }
    return got;
}

TEST_F(Faults, SilenceTimesOutUntilLifted)
{
    sim->set_silent(true);
    auto r = master->read(reg::RunStatus);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, ETIMEDOUT);
    EXPECT_FALSE(master->write(0x000F, 99).ok);
    EXPECT_EQ(sim->reg(0xF00F), 5) << "an unheard write changed a value";
    sim->set_silent(false);
    EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusStopped);
    const auto log = sim->request_log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].answer, "silent");
    EXPECT_EQ(log[1].answer, "silent");
    EXPECT_EQ(log[2].answer, "ok");
}

TEST_F(Faults, SilentRegistersOnly)
{
    sim->set_silent_for({reg::FaultCode});
    EXPECT_EQ(master->read(reg::FaultCode).error, ETIMEDOUT);
    EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusStopped);
    EXPECT_EQ(master->read(0x7FFF, 2).error, ETIMEDOUT) << "a read that covers the register";
    sim->set_silent_for({});
    EXPECT_EQ(read1(reg::FaultCode), 0);
}

TEST_F(Faults, InjectedExceptionAnswersEveryRequest)
{
    sim->set_exception(4);
    EXPECT_TRUE(master->read(reg::RunStatus).is_exception(4));
    EXPECT_TRUE(master->write(reg::Command, cmd::RunForward).is_exception(4));
    sim->set_exception(std::nullopt);
    EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusStopped) << "the refused run command was carried out";
}

TEST_F(Faults, CorruptCrcIsAnErrorAtTheMaster)
{
    sim->set_corrupt_crc(true);
    auto r = master->read(reg::RunStatus);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, EMBBADCRC);
    sim->set_corrupt_crc(false);
    modbus_flush(master->context());
    EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusStopped);
}

TEST_F(Faults, AnswerFromAnotherSlaveIsAnError)
{
    sim->set_wrong_slave(true);
    EXPECT_FALSE(master->read(reg::RunStatus).ok);
    sim->clear_faults();
    modbus_flush(master->context());
    EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusStopped);
    EXPECT_EQ(sim->request_log().front().answer, "ok, wrong slave");
}

TEST_F(Faults, DelayedAnswerArrivesAfterTheMastersTimeOut)
{
    sim->delay_next_reply(900ms);
    const auto sent = Clock::now();
    auto r = master->read(reg::RunStatus);
    EXPECT_EQ(r.error, ETIMEDOUT);
    // The answer is still on its way and lands on the line late, for the master to flush.
    const auto late = bytes_arriving(master->fd(), 5s);
    const auto arrived = Clock::now();
    ASSERT_EQ(late.size(), 7u);
    EXPECT_EQ(late[1], 3);
    EXPECT_EQ(late[4], reg::RunStatusStopped);
    EXPECT_GE(arrived - sent, 900ms);
    // Only that one answer was delayed.
    EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusStopped);
}

TEST_F(Faults, LateAnswerToAMasterThatLeftIsLost)
{
    sim->delay_next_reply(300ms);
    uint8_t request[] = {0x01, 0x03, 0x30, 0x00, 0x00, 0x01};  // read the run status
    ASSERT_GT(modbus_send_raw_request(master->context(), request, sizeof request), 0);
    ASSERT_TRUE(eventually([&] { return !sim->request_log().empty(); }));
    master.reset();
    // The answer falls due 300 ms after the request while nobody has the line open. Nothing
    // outside the simulator marks that moment, so the test lets it pass with room to spare
    // before the next master opens: a stale answer would be waiting for it then.
    std::this_thread::sleep_for(600ms);
    master = std::make_unique<RtuMaster>(sim->device_path());
    ASSERT_TRUE(master->connected());
    EXPECT_TRUE(bytes_arriving(master->fd(), 300ms).empty()) << "the next master found a stale answer";
    EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusStopped);
}

TEST_F(Faults, ReplyDelayBelowTheTimeOutStillAnswers)
{
    sim->set_reply_delay(100ms);
    const auto sent = Clock::now();
    EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusStopped);
    EXPECT_GE(Clock::now() - sent, 100ms);
    EXPECT_EQ(sim->request_log().back().answer, "ok, delayed 100 ms");
}

TEST_F(Faults, GarbageBeforeARequestIsSkipped)
{
    const uint8_t junk[] = {0x55, 0x01, 0x03, 0xFF};
    ASSERT_EQ(::write(master->fd(), junk, sizeof junk), ssize_t(sizeof junk));
    EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusStopped);
    const auto log = sim->request_log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].answer, "bad frame");
    EXPECT_EQ(log[1].answer, "ok");
}

TEST_F(Faults, DroppedLineFailsEveryExchange)
{
    EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusStopped);
    sim->drop_line();
    EXPECT_FALSE(sim->serving());
    EXPECT_FALSE(master->read(reg::RunStatus).ok);
}

TEST_F(Faults, KeepsServingWhenTheMasterReopensWithoutSpinning)
{
    EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusStopped);
    master.reset();  // the device is closed: the simulator's side reports a hang-up
    timespec cpu0 {}, cpu1 {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
    // A stretch of time with nobody on the line, over which the simulator must stay idle.
    std::this_thread::sleep_for(600ms);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
    const double cpu = double(cpu1.tv_sec - cpu0.tv_sec) + double(cpu1.tv_nsec - cpu0.tv_nsec) / 1e9;
    EXPECT_LT(cpu, 0.3) << "the simulator busy-waits while nobody has the device open";
    for (int round = 0; round < 3; ++round) {
        master = std::make_unique<RtuMaster>(sim->device_path());
        ASSERT_TRUE(master->connected());
        EXPECT_TRUE(eventually([&] { return master->read(reg::RunStatus).ok; }, 5s)) << round;
        master.reset();
    }
    EXPECT_TRUE(sim->serving());
}

class LineTiming : public SimFixture {
protected:
    SimulatorOptions options() override
    {
        SimulatorOptions o = SimFixture::options();
        o.wire_timing = true;
        return o;
    }
};

TEST_F(LineTiming, AnExchangeTakesAtLeastItsLineTime)
{
    const auto line_time = wire::exchange_time(8, 7, 9600, 10);  // 22.9 ms
    for (int i = 0; i < 3; ++i) {
        const auto sent = Clock::now();
        EXPECT_EQ(read1(reg::RunStatus), reg::RunStatusStopped);
        EXPECT_GE(Clock::now() - sent, line_time);
    }
    const auto sent = Clock::now();
    auto block = master->read(0x1000, 6);  // 17 answer bytes
    EXPECT_TRUE(block.ok);
    EXPECT_GE(Clock::now() - sent, wire::exchange_time(8, 17, 9600, 10));
}

} // namespace
