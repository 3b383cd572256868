// One exchange has an overall deadline: an answer trickled byte by byte (or in pieces), each part
// just inside the time-out between parts, fails as an answer that does not fit instead of holding
// the link for seconds; an answer that comes at the line's pace still fits, on RTU and Modbus TCP.
#include "link/modbus_connection.h"
#include "link/rtu_answer.h"
#include "link/tcp_exchange.h"
#include "fault_slave.h"
#include "loopback.h"
#include "pty_pair.h"
#include "tcp_fault_peer.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

std::chrono::milliseconds elapsed_since(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

struct TrickleCase {
    const char* name;
    std::chrono::milliseconds answer_timeout;
    std::chrono::milliseconds gap;  // between the answer's bytes (RTU) or pieces (TCP)
    size_t piece;                   // TCP: bytes a piece
    uint16_t quantity;
    bool fits;
};

void PrintTo(const TrickleCase& c, std::ostream* os) { *os << c.name; }

// The read of `quantity` registers from 0x2000 either gives every register its own value, or
// fails as an answer too slow, within its deadline and a little.
void expect_outcome(const TrickleCase& c, const ReadResult& read, std::chrono::milliseconds took,
                    std::chrono::milliseconds limit, uint16_t (*value_at)(uint16_t))
{
    if (c.fits) {
        ASSERT_TRUE(read.ok()) << read.error->message();
        ASSERT_EQ(read.values.size(), c.quantity);
        for (uint16_t k = 0; k < c.quantity; ++k)
            EXPECT_EQ(read.values[k], value_at(uint16_t(0x2000 + k))) << k;
        return;
    }
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error->message().find("too slowly"), std::string::npos) << read.error->message();
    EXPECT_FALSE(read.error->no_answer) << "bytes came: it is a broken answer, not silence";
    EXPECT_LT(took, limit + 150ms);
}

class RtuTrickle : public ::testing::TestWithParam<TrickleCase> {};

TEST_P(RtuTrickle, AnExchangeEndsByItsDeadline)
{
    const TrickleCase& c = GetParam();
    FaultSlave::Faults faults;
    faults.trickle_gap = c.gap;
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    LinkTimeouts waits;
    waits.answer = c.answer_timeout;
    ModbusConnection connection(line_settings_for(slave.path(), 9600), waits);
    ASSERT_FALSE(connection.open().has_value());

    const auto start = Clock::now();
    const ReadResult read = connection.read_registers(1, 0x2000, c.quantity);
    // A read request is 8 bytes; 8N1 carries 10 bits a byte.
    expect_outcome(c, read, elapsed_since(start), rtu_exchange_limit(c.answer_timeout, 8, 9600, 10),
                   FaultSlave::register_value);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RtuTrickle,
    ::testing::Values(
        // 25 bytes 150 ms apart, each well inside the 300 ms time-out (a busy machine may hold a
        // byte back a while without breaking the case): almost 4 s without a deadline.
        TrickleCase {"ByteByByteInsideTheTimeout", 300ms, 150ms, 1, 10, false},
        TrickleCase {"ByteByByteWithinTheDeadline", 100ms, 10ms, 1, 10, true},
        // The longest answer (255 bytes) a byte a millisecond, about the pace of 9600 baud.
        TrickleCase {"LongestAnswerAtLinePace", 500ms, 1ms, 1, 125, true}),
    [](const ::testing::TestParamInfo<TrickleCase>& info) { return std::string(info.param.name); });

uint16_t tcp_value_at(uint16_t address) { return uint16_t(address ^ 0x5555); }

TcpFaultPeer::Bytes tcp_read_answer(const TcpFaultPeer::Bytes& request)
{
    const uint16_t address = TcpFaultPeer::address_of(request);
    const uint16_t quantity = TcpFaultPeer::value_of(request);
    const size_t length = 3 + 2 * size_t(quantity);
    TcpFaultPeer::Bytes answer {request[0], request[1], 0, 0, uint8_t(length >> 8), uint8_t(length), request[6], 3,
                                uint8_t(2 * quantity)};
    for (uint16_t k = 0; k < quantity; ++k) {
        const uint16_t value = tcp_value_at(uint16_t(address + k));
        answer.push_back(uint8_t(value >> 8));
        answer.push_back(uint8_t(value));
    }
    return answer;
}

class TcpTrickle : public ::testing::TestWithParam<TrickleCase> {};

TEST_P(TcpTrickle, AnExchangeEndsByItsDeadline)
{
    const TrickleCase& c = GetParam();
    TcpFaultPeer peer(tcp_read_answer);
    ASSERT_TRUE(peer.ok());
    peer.trickle(c.piece, c.gap);
    LinkTimeouts waits;
    waits.answer = c.answer_timeout;
    ModbusConnection connection(tcp_settings(peer.port_name()), waits);
    ASSERT_FALSE(connection.open().has_value());

    const auto start = Clock::now();
    const ReadResult read = connection.read_registers(1, 0x2000, c.quantity);
    expect_outcome(c, read, elapsed_since(start), tcp_exchange_limit(c.answer_timeout), tcp_value_at);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TcpTrickle,
    ::testing::Values(
        // 17 bytes 150 ms apart, each well inside the 300 ms time-out: 2.4 s without a deadline.
        TrickleCase {"ByteByByteInsideTheTimeout", 300ms, 150ms, 1, 4, false},
        // Header and data in pieces of 4 bytes, 150 ms apart: 0.6 s without a deadline.
        TrickleCase {"PartialFramesSlowly", 300ms, 150ms, 4, 4, false},
        TrickleCase {"PiecesInQuickSuccession", 100ms, 10ms, 4, 4, true}),
    [](const ::testing::TestParamInfo<TrickleCase>& info) { return std::string(info.param.name); });

} // namespace

