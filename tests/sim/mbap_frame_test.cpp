// Modbus TCP framing of the simulator: cutting requests out of a byte stream, and answers.
#include "modbus/mbap_frame.h"
#include "modbus/rtu_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Read of 0x3000 x1 from unit 1 with transaction 0x1234.
const Bytes kRead {0x12, 0x34, 0x00, 0x00, 0x00, 0x06, 0x01, 0x03, 0x30, 0x00, 0x00, 0x01};
// Write of 0x2000 = 1 to unit 9 with transaction 0x0001.
const Bytes kWrite {0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x09, 0x06, 0x20, 0x00, 0x00, 0x01};

TEST(MbapFrame, RequestsAreCutAtTheirLengthHoweverTheBytesArrive)
{
    Bytes stream = kRead;
    stream.insert(stream.end(), kWrite.begin(), kWrite.end());
    // Fed one byte at a time: nothing until a request is whole, then exactly that request.
    Bytes buffer;
    std::vector<mbap::Request> taken;
    for (uint8_t b : stream) {
        buffer.push_back(b);
        auto result = mbap::take_request(buffer);
        if (auto* request = std::get_if<mbap::Request>(&result))
            taken.push_back(*request);
        else
            EXPECT_EQ(std::get<mbap::Incomplete>(result), mbap::Incomplete::NeedMore);
    }
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].transaction, 0x1234);
    EXPECT_EQ(taken[0].unit, 1);
    EXPECT_EQ(taken[0].pdu, (Bytes {0x03, 0x30, 0x00, 0x00, 0x01}));
    EXPECT_EQ(taken[1].transaction, 0x0001);
    EXPECT_EQ(taken[1].unit, 9);
    EXPECT_EQ(taken[1].pdu, (Bytes {0x06, 0x20, 0x00, 0x00, 0x01}));
    EXPECT_TRUE(buffer.empty());

    // Both in one piece: taken one after the other.
    buffer = stream;
    EXPECT_EQ(std::get<mbap::Request>(mbap::take_request(buffer)).transaction, 0x1234);
    EXPECT_EQ(std::get<mbap::Request>(mbap::take_request(buffer)).transaction, 0x0001);
    EXPECT_EQ(std::get<mbap::Incomplete>(mbap::take_request(buffer)), mbap::Incomplete::NeedMore);
}

TEST(MbapFrame, HeadersNoMasterSendsAreBad)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"protocol id 1", {0x00, 0x01, 0x00, 0x01, 0x00, 0x06, 0x01, 0x03, 0x30, 0x00, 0x00, 0x01}},
        {"protocol id seen before the length", {0x00, 0x01, 0x12, 0x34}},
        {"length 0", {0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
        {"length 1 (unit only)", {0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01}},
        {"length 255", {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x01}},
        {"RTU frame on a TCP port", {0x01, 0x03, 0x30, 0x00, 0x00, 0x01, 0x8B, 0x0A}},
    };
    for (const Case& c : cases) {
        Bytes buffer = c.bytes;
        const auto result = mbap::take_request(buffer);
        ASSERT_TRUE(std::holds_alternative<mbap::Incomplete>(result)) << c.what;
        EXPECT_EQ(std::get<mbap::Incomplete>(result), mbap::Incomplete::Bad) << c.what;
    }
    // The longest PDU a master may send is still a request.
    Bytes longest {0x00, 0x07, 0x00, 0x00, 0x00, 0xFE, 0x01};
    longest.resize(6 + 0xFE, 0x10);
    EXPECT_EQ(std::get<mbap::Request>(mbap::take_request(longest)).pdu.size(), 253u);
}

TEST(MbapFrame, RequestGoesToTheRtuHandlingAndTheAnswerComesBackWithoutCrc)
{
    Bytes buffer = kRead;
    const mbap::Request request = std::get<mbap::Request>(mbap::take_request(buffer));
    const Bytes frame = mbap::to_rtu_frame(request);
    EXPECT_EQ(frame, (Bytes {0x01, 0x03, 0x30, 0x00, 0x00, 0x01, frame[6], frame[7]}));
    EXPECT_TRUE(rtu::crc_ok(frame));

    const uint16_t value[] = {0xBEEF};
    EXPECT_EQ(mbap::answer_from_rtu(request.transaction, rtu::read_answer(1, value)),
              (Bytes {0x12, 0x34, 0x00, 0x00, 0x00, 0x05, 0x01, 0x03, 0x02, 0xBE, 0xEF}));
    EXPECT_EQ(mbap::answer_from_rtu(0xFFFF, rtu::exception_answer(9, 6, 2)),
              (Bytes {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x03, 0x09, 0x86, 0x02}));
}

} // namespace
