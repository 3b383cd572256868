// RTU frame helpers of the simulator against known-good frames.
#include "modbus/rtu_frame.h"
#include "sim/wire_timing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the RTU helpers against fixed bytes: adding and verifying the CRC, telling a frame's
// length from its first bytes, and building answers; the last test checks the line time of an
// exchange. A body in the CRC table goes without its CRC, whose low byte is sent first. An empty
// length means that the bytes so far do not settle where the frame ends.
struct CrcCase {
    std::vector<uint8_t> body;
    uint8_t crc_lo, crc_hi;
};

TEST(RtuFrame, CrcOfKnownFrames)
{
    const CrcCase cases[] = {
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}, 0xC5, 0xCD},
        {{0x11, 0x03, 0x00, 0x6B, 0x00, 0x03}, 0x76, 0x87},
        {{0x01, 0x06, 0x20, 0x00, 0x00, 0x01}, 0x43, 0xCA},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> frame = c.body;
        rtu::append_crc(frame);
        ASSERT_EQ(frame.size(), c.body.size() + 2);
        EXPECT_EQ(frame[frame.size() - 2], c.crc_lo);
        EXPECT_EQ(frame[frame.size() - 1], c.crc_hi);
        EXPECT_TRUE(rtu::crc_ok(frame));
        // Flips one bit of a byte the CRC covers, so the same frame must now fail the check.
        frame[2] ^= 1;
        EXPECT_FALSE(rtu::crc_ok(frame));
    }
}

TEST(RtuFrame, RequestLengthFromFunctionCode)
{
    struct Case {
        std::vector<uint8_t> start;
        std::optional<size_t> length;
    };
    // For function 16 the length depends on the seventh byte, the byte count: 7 bytes up to and
    // including it, 4 of data and 2 of CRC make 13.
    const Case cases[] = {
        {{0x01}, std::nullopt},
        {{0x01, 0x03}, 8},
        {{0x01, 0x06}, 8},
        {{0x01, 0x04}, 8},
        {{0x01, 0x10, 0x00, 0x00, 0x00}, std::nullopt},          // byte count not yet there
        {{0x01, 0x10, 0x00, 0x00, 0x00, 0x02, 0x04}, 13},
        {{0x01, 0x11}, std::nullopt},                              // only silence ends it
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtu::request_length(c.start), c.length) << int(c.start.size());
}

TEST(RtuFrame, AnswerLengthFromFunctionCode)
{
    struct Case {
        std::vector<uint8_t> start;
        std::optional<size_t> length;
    };
    // A read answer is 3 bytes, the data and 2 bytes of CRC: a byte count of 4 gives 9, and 0xFF
    // gives 3 + 255 + 2 = 260.
    const Case cases[] = {
        {{0x01}, std::nullopt},
        {{0x01, 0x03}, std::nullopt},     // byte count not yet there
        {{0x01, 0x03, 0x04}, 9},
        {{0x01, 0x03, 0xFF}, 260},        // longer than any frame: the caller refuses it
        {{0x01, 0x83}, 5},                // exception
        {{0x01, 0x06}, 8},
        {{0x01, 0x10}, 8},
        {{0x01, 0x11}, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtu::answer_length(c.start), c.length) << int(c.start.size()) << " bytes, function " << int(c.start.back());
}

TEST(RtuFrame, AnswersCarryValuesBigEndianAndTheirCrc)
{
    const uint16_t values[] = {0x1388, 0x0003};
    const auto read = rtu::read_answer(1, values);
    // The last two bytes are compared with themselves, so this line settles the first seven bytes
    // and the length; crc_ok below judges the CRC.
    EXPECT_EQ(read, (std::vector<uint8_t> {0x01, 0x03, 0x04, 0x13, 0x88, 0x00, 0x03, read[7], read[8]}));
    EXPECT_TRUE(rtu::crc_ok(read));
    const auto exc = rtu::exception_answer(7, 3, 2);
    EXPECT_EQ(exc[0], 7);
    EXPECT_EQ(exc[1], 0x83);
    EXPECT_EQ(exc[2], 2);
    EXPECT_TRUE(rtu::crc_ok(exc));
}

TEST(WireTiming, ExchangeTimeCountsEveryBitAndBothGaps)
{
    EXPECT_EQ(wire::bits_per_char(8, 'N', 1), 10);
    EXPECT_EQ(wire::bits_per_char(8, 'E', 1), 11);
    EXPECT_EQ(wire::bits_per_char(8, 'O', 1), 11);
    EXPECT_EQ(wire::bits_per_char(8, 'N', 2), 11);
    // Read of one register: 8 request bytes, 7 answer bytes, two 3.5-character gaps:
    // 22 characters of 10 bits at 9600 baud = 22.917 ms.
    EXPECT_EQ(wire::exchange_time(8, 7, 9600, 10).count(), 22917);
    // 22 characters of 11 bits take 25208.3 microseconds, so the expected 25209 shows that a
    // fraction is rounded up.
    EXPECT_EQ(wire::exchange_time(8, 7, 9600, 11).count(), 25209);
    EXPECT_EQ(wire::exchange_time(8, 8, 115200, 10).count(), 1997);
}

} // namespace
