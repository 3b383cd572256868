// The link's answer-integrity rules over Modbus TCP: bytes waiting when the connection opens,
// the write echo, and the dead-drive stop of the transfers, against loopback fault peers.
#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "diagnostics/traffic_decoder.h"
#include "diagnostics/traffic_log.h"
#include "link/exchange_monitor.h"
#include "link/modbus_connection.h"
#include "params/transfers.h"
#include "simulated_drive.h"
#include "loopback.h"
#include "tcp_fault_peer.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Bytes = TcpFaultPeer::Bytes;

namespace {

// Every register holds a value of its own.
uint16_t value_at(uint16_t address) { return uint16_t(address ^ 0x1111); }

Bytes honest(const Bytes& request)
{
    if (request[7] == 3)
        return TcpFaultPeer::read_answer(request, value_at(TcpFaultPeer::address_of(request)));
    return TcpFaultPeer::write_echo(request, TcpFaultPeer::address_of(request), TcpFaultPeer::value_of(request));
}

} // namespace

TEST(TcpIntegrity, AnswerWaitingWhenTheConnectionOpensIsNeverTaken)
{
    // An old answer for the transaction id the first request will carry, sent as soon as the
    // master connects, before it asks anything.
    const Bytes stale {0x00, 0x01, 0, 0, 0, 5, 1, 3, 2, 0xDE, 0xAD};
    for (int round = 0; round < 5; ++round) {
        TcpFaultPeer peer(honest, stale);
        ASSERT_TRUE(peer.ok());
        ModbusConnection connection(tcp_settings(peer.port_name()));
        ASSERT_FALSE(connection.open().has_value());
        for (uint16_t address : {0x1000, 0x1001, 0x1002}) {
            const ReadResult read = connection.read_registers(1, address, 1);
            if (!read.ok())
                continue;  // failing is allowed; a wrong value is not
            ASSERT_EQ(read.values, std::vector<uint16_t> {value_at(address)}) << "round " << round;
        }
        const ReadResult settled = connection.read_registers(1, 0x1003, 1);
        ASSERT_TRUE(settled.ok()) << settled.error->message();
        EXPECT_EQ(settled.values, std::vector<uint16_t> {value_at(0x1003)});
    }
}

TEST(TcpIntegrity, WriteCountsOnlyWhenItsEchoRepeatsAddressAndValue)
{
    struct Case {
        const char* what;
        std::function<Bytes(const Bytes&)> echo;
        bool confirmed;
    };
    const Case cases[] = {
        {"true echo", honest, true},
        {"another value",
         [](const Bytes& r) {
             return TcpFaultPeer::write_echo(r, TcpFaultPeer::address_of(r), uint16_t(TcpFaultPeer::value_of(r) + 1));
         },
         false},
        {"another address",
         [](const Bytes& r) {
             return TcpFaultPeer::write_echo(r, uint16_t(TcpFaultPeer::address_of(r) + 1), TcpFaultPeer::value_of(r));
         },
         false},
    };
    for (const Case& c : cases) {
        TcpFaultPeer peer(c.echo);
        ASSERT_TRUE(peer.ok());
        ModbusConnection connection(tcp_settings(peer.port_name()));
        ASSERT_FALSE(connection.open().has_value());
        const std::optional<ModbusError> error = connection.write_register(1, 0x2000, 0x0105);
        EXPECT_EQ(!error.has_value(), c.confirmed) << c.what << ": " << (error ? error->message() : "confirmed");
        if (error) {
            EXPECT_NE(error->message().find("not confirmed"), std::string::npos) << error->message();
        }
    }
}

namespace {

class TcpTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::lock_guard lock(shared_state_lock());
        ASSERT_TRUE(activate_model("EVRO"));
        ASSERT_FALSE(ZOLT_data_main.ZOLT_code.empty()) << "EVRO's catalogue has no rows";
        rows = ZOLT_data_main.ZOLT_code;
        for (ZOLT_code& row : rows)
            row.CurrentValueValid = false;
    }
    void TearDown() override
    {
        for (ZOLT_code& row : rows)
            row.CurrentValueValid = false;
    }
    std::span<ZOLT_code> rows;
};

} // namespace

TEST_F(TcpTransfer, DownloadStopsWhenTheDriveFallsSilent)
{
    std::atomic<size_t> answered {0};
    TcpFaultPeer peer([&](const Bytes& request) -> Bytes {
        if (answered >= 40)
            return {};
        ++answered;
        return honest(request);
    });
    ASSERT_TRUE(peer.ok());
    ModbusConnection connection(tcp_settings(peer.port_name()));
    ASSERT_FALSE(connection.open().has_value());

    const auto start = Clock::now();
    const TransferSummary summary = download_parameters(rows, &connection, 1);
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_FALSE(summary.stopped_at.empty());
    EXPECT_LT(summary.sent, 60u);
    // What was read before is kept, each value its own register's.
    size_t kept = 0;
    for (const ZOLT_code& row : rows) {
        if (row.FirstMenu || !row.CurrentValueValid)
            continue;
        ++kept;
        EXPECT_EQ(row.CurrentValue, value_at(parameter_address(row))) << row.Name;
    }
    EXPECT_GT(kept, 30u);
}

TEST_F(TcpTransfer, DownloadStopsWhenTheDriveGoesAway)
{
    SimulatedDrive drive(over_tcp({}));
    ASSERT_TRUE(drive.ok());

    TransferControl control;
    control.progress = [&](size_t done, size_t) {
        if (done == 100)
            drive.sim().drop_line();  // the gateway closes the connection
    };
    const auto start = Clock::now();
    const TransferSummary summary = download_parameters(rows, drive.connection().get(), 1, control);
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_FALSE(summary.stopped_at.empty());
    EXPECT_LT(summary.sent, 110u);
    EXPECT_GE(summary.succeeded(), 95u);
}

// An answer counts only when its MBAP header names the request's transaction, protocol 0 and the
// unit that was asked; anything else is a failed exchange, and the next request gets its own answer.
TEST(TcpIntegrity, AnAnswerForAnotherRequestOrUnitIsAFailedExchange)
{
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    };
    const Case cases[] = {
        {"another unit id", [](Bytes& a) { a[6] = 2; }},
        {"protocol id 0x0001", [](Bytes& a) { a[3] = 1; }},
        {"protocol id 0x0100", [](Bytes& a) { a[2] = 1; }},
        {"another transaction id", [](Bytes& a) { a[1] ^= 0x40; }},
    };
    for (const Case& c : cases) {
        std::atomic<bool> spoil_next {true};
        TcpFaultPeer peer([&](const Bytes& request) {
            Bytes answer = honest(request);
            if (spoil_next.exchange(false))
                c.spoil(answer);
            return answer;
        });
        ASSERT_TRUE(peer.ok());
        ModbusConnection connection(tcp_settings(peer.port_name()));
        ASSERT_FALSE(connection.open().has_value());
        const ReadResult spoiled = connection.read_registers(1, 0x1000, 1);
        EXPECT_FALSE(spoiled.ok()) << c.what;
        if (!spoiled.ok()) {
            EXPECT_FALSE(spoiled.error->exception) << c.what;
        }
        EXPECT_EQ(connection.counters().counts().bad_frames, 1u) << c.what;
        const ReadResult next = connection.read_registers(1, 0x1001, 1);
        ASSERT_TRUE(next.ok()) << c.what << ": " << next.error->message();
        EXPECT_EQ(next.values, std::vector<uint16_t> {value_at(0x1001)}) << c.what;
    }
}

// A gateway whose every answer is broken or belongs to another request: the DownLoad stops after a
// few requests instead of trying every row for minutes, and keeps no value from those answers.
TEST_F(TcpTransfer, DownloadStopsWhenNoAnswerFitsItsRequest)
{
    struct Case {
        const char* what;
        std::function<Bytes(const Bytes&)> answer;
    };
    const Case cases[] = {
        {"another transaction id", [](const Bytes& rq) { Bytes a = honest(rq); a[0] ^= 0x80; return a; }},
        {"garbage", [](const Bytes&) { return Bytes {0x12, 0x34, 0x56}; }},
        {"another unit", [](const Bytes& rq) { Bytes a = honest(rq); a[6] = 9; return a; }},
    };
    for (const Case& c : cases) {
        TcpFaultPeer peer(c.answer);
        ASSERT_TRUE(peer.ok());
        ModbusConnection connection(tcp_settings(peer.port_name()));
        ASSERT_FALSE(connection.open().has_value());
        const TransferSummary summary = download_parameters(rows, &connection, 1);
        EXPECT_FALSE(summary.stop_reason.empty()) << c.what;
        EXPECT_LE(peer.requests(), kDeadDriveLimit + 1) << c.what;
        EXPECT_EQ(summary.succeeded(), 0u) << c.what;
        for (const ZOLT_code& row : rows)
            EXPECT_FALSE(!row.FirstMenu && row.CurrentValueValid) << c.what << " " << row.Name;
    }
}

// The traffic view shows the bytes that went over the socket: the MBAP header with the request's
// transaction id, no CRC, and the answer as it came, a foreign one included.
TEST(TcpIntegrity, TheTrafficViewShowsTheFramesAsTheyWentOverTheSocket)
{
    std::atomic<int> answered {0};
    TcpFaultPeer peer([&](const Bytes& request) {
        Bytes answer = honest(request);
        if (answered++ == 1)
            answer[6] = 2;  // the second answer names another unit
        return answer;
    });
    ASSERT_TRUE(peer.ok());
    ModbusConnection connection(tcp_settings(peer.port_name()));
    ASSERT_FALSE(connection.open().has_value());
    TrafficLog log;
    set_exchange_listener(&log);
    EXPECT_TRUE(connection.read_registers(1, 0x1000, 1).ok());
    EXPECT_FALSE(connection.read_registers(1, 0x1001, 1).ok());
    set_exchange_listener(nullptr);

    const std::vector<ExchangeRecord> records = log.all();
    ASSERT_EQ(records.size(), 2u);
    const ExchangeRecord& good = records[0];
    EXPECT_TRUE(good.tcp);
    ASSERT_EQ(good.request_frame.size(), 12u);  // 7 header bytes and a 5-byte PDU
    EXPECT_EQ(Bytes(good.request_frame.begin() + 2, good.request_frame.end()),
              (Bytes {0, 0, 0, 6, 1, 3, 0x10, 0x00, 0, 1}));
    ASSERT_EQ(good.answer_frame.size(), 11u);
    EXPECT_EQ(Bytes(good.answer_frame.begin(), good.answer_frame.begin() + 2),
              Bytes(good.request_frame.begin(), good.request_frame.begin() + 2));  // the same transaction
    EXPECT_EQ(decode_exchange(good.request_frame, good.answer_frame, good.error, good.tcp),
              "read 0x1000 \u00D71 \u2192 " + std::to_string(value_at(0x1000)));
    const ExchangeRecord& foreign = records[1];
    EXPECT_EQ(foreign.answer_frame.size(), 11u);
    EXPECT_EQ(foreign.answer_frame[6], 2);
    EXPECT_EQ(decode_exchange(foreign.request_frame, foreign.answer_frame, foreign.error, foreign.tcp),
              "read 0x1001 \u00D71 \u2192 answer from slave 2");
}

// One answer carrying another request's transaction id in the middle of a DownLoad of single
// reads: that row is asked again at the end, and the DownLoad is complete.
TEST_F(TcpTransfer, OneStrayAnswerFailsNoRow)
{
    std::atomic<size_t> answers {0};
    TcpFaultPeer peer([&](const Bytes& request) {
        Bytes answer = honest(request);
        if (++answers == 20)
            answer[1] ^= 0x40;  // another transaction's id
        return answer;
    });
    ASSERT_TRUE(peer.ok());
    ModbusConnection connection(tcp_settings(peer.port_name()));
    ASSERT_FALSE(connection.open().has_value());
    const TransferSummary summary = download_parameters(rows, &connection, 1);
    EXPECT_TRUE(summary.complete()) << summary.failed << " failed; " << summary.stop_reason;
    for (const ZOLT_code& row : rows) {
        if (row.FirstMenu)
            continue;
        EXPECT_TRUE(row.CurrentValueValid) << row.Name;
        EXPECT_EQ(row.CurrentValue, value_at(parameter_address(row))) << row.Name;
    }
}
