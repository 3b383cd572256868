// The traffic decoder and the bounded traffic log.
#include "diagnostics/traffic_decoder.h"
#include "diagnostics/traffic_log.h"
#include "modbus/rtu_frame.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Takes the frame by value so that the cases can pass a braced list of bytes and get it back with
// its checksum added.
std::vector<uint8_t> with_crc(std::vector<uint8_t> frame)
{
    rtu::append_crc(frame);
    return frame;
}

// One exchange and the line it has to give. The request and answer are whole frames as sent,
// checksum or MBAP header included; an empty answer means none came. A failure that is not empty
// is shown in place of the values.
struct DecodeCase {
    const char* name;
    std::vector<uint8_t> request;
    std::vector<uint8_t> answer;
    const char* failure;
    const char* expected;
    // Last and defaulted, so the serial cases can leave it out.
    bool tcp = false;
};

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, Line)
{
    const DecodeCase& c = GetParam();
    EXPECT_EQ(decode_exchange(c.request, c.answer, c.failure, c.tcp), c.expected);
}

std::vector<uint8_t> spoiled(std::vector<uint8_t> frame)
{
    // Flips every bit of the last byte, so the checksum is sure to be wrong. It has to be applied
    // after with_crc, and the frame must not be empty.
    frame.back() ^= 0xFF;
    return frame;
}

// Values are 16 bits, high byte first: 0x04 0xD2 is 1234 and 0x17 0x70 is 6000. An exception
// answer carries the function with its top bit set, 0x83 for 3 and 0x90 for 16. Two registers need
// 4 bytes, so an answer of 2 does not fit, and a block write of two registers with a byte count of
// 3 is shown only as "function 16". Of nine written values eight are shown. The case names become
// test names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Frames, Decode, ::testing::Values(
    DecodeCase {"read_one", with_crc({1, 3, 0x30, 0x00, 0, 1}), with_crc({1, 3, 2, 0, 3}), "",
                "read 0x3000 \u00D71 \u2192 3"},
    DecodeCase {"read_three_distinct", with_crc({7, 3, 0x10, 0x02, 0, 3}), with_crc({7, 3, 6, 0x04, 0xD2, 0x16, 0x2E, 0xFF, 0xFF}), "",
                "read 0x1002 \u00D73 \u2192 1234, 5678, 65535"},
    DecodeCase {"write", with_crc({1, 6, 0x20, 0x00, 0, 1}), with_crc({1, 6, 0x20, 0x00, 0, 1}), "", "write 0x2000 = 1"},
    DecodeCase {"write_echo_differs", with_crc({1, 6, 0x20, 0x00, 0, 1}), with_crc({1, 6, 0x20, 0x00, 0, 2}), "",
                "write 0x2000 = 1 \u2192 answer differs from the request"},
    DecodeCase {"exception", with_crc({1, 3, 0xF0, 0x0C, 0, 1}), with_crc({1, 0x83, 2}), "", "exception 2 at 0xF00C"},
    DecodeCase {"timeout", with_crc({1, 3, 0x30, 0x00, 0, 1}), {}, "Connection timed out",
                "read 0x3000 \u00D71 \u2192 Connection timed out"},
    DecodeCase {"bad_answer_crc", with_crc({1, 3, 0x30, 0x00, 0, 1}), spoiled(with_crc({1, 3, 2, 0, 3})), "",
                "read 0x3000 \u00D71 \u2192 bad answer frame"},
    DecodeCase {"other_slave", with_crc({1, 3, 0x30, 0x00, 0, 1}), with_crc({2, 3, 2, 0, 3}), "",
                "read 0x3000 \u00D71 \u2192 answer from slave 2"},
    DecodeCase {"short_answer", with_crc({1, 3, 0x30, 0x00, 0, 2}), with_crc({1, 3, 2, 0, 3}), "",
                "read 0x3000 \u00D72 \u2192 answer of 2 bytes does not fit"},
    DecodeCase {"bad_request", spoiled(with_crc({1, 3, 0x30, 0x00, 0, 1})), {}, "", "bad request frame"},
    DecodeCase {"empty_request", {}, {}, "", "bad request frame"},
    DecodeCase {"other_function", with_crc({1, 15, 0, 0, 0, 2, 1, 3}), {}, "", "function 15"},
    DecodeCase {"block_write", with_crc({1, 16, 0xF0, 0x0A, 0, 2, 4, 0x17, 0x70, 0x13, 0x88}),
                with_crc({1, 16, 0xF0, 0x0A, 0, 2}), "", "write 0xF00A \u00D72 = 6000, 5000"},
    DecodeCase {"block_write_echo_of_another_quantity", with_crc({1, 16, 0xF0, 0x0A, 0, 2, 4, 0, 1, 0, 2}),
                with_crc({1, 16, 0xF0, 0x0A, 0, 3}), "",
                "write 0xF00A \u00D72 = 1, 2 \u2192 answer differs from the request"},
    DecodeCase {"long_block_write_shows_its_first_values", with_crc({1, 16, 0x00, 0x05, 0, 9, 18, 0, 1, 0, 2, 0, 3, 0, 4,
                                                                     0, 5, 0, 6, 0, 7, 0, 8, 0, 9}),
                with_crc({1, 16, 0x00, 0x05, 0, 9}), "", "write 0x0005 \u00D79 = 1, 2, 3, 4, 5, 6, 7, 8, \u2026"},
    DecodeCase {"block_write_with_a_byte_count_that_does_not_fit", with_crc({1, 16, 0, 5, 0, 2, 3, 0, 1, 0}), {}, "",
                "function 16"},
    DecodeCase {"block_write_refused", with_crc({1, 16, 0xF0, 0x0A, 0, 1, 2, 0, 1}), with_crc({1, 0x90, 2}), "",
                "exception 2 at 0xF00A"},
    // Modbus TCP: the MBAP header (transaction, protocol, length, unit) and no CRC.
    DecodeCase {"tcp_read", {0, 9, 0, 0, 0, 6, 1, 3, 0x30, 0x00, 0, 1}, {0, 9, 0, 0, 0, 5, 1, 3, 2, 0, 3}, "",
                "read 0x3000 \u00D71 \u2192 3", true},
    DecodeCase {"tcp_other_unit", {0, 9, 0, 0, 0, 6, 1, 3, 0x30, 0x00, 0, 1}, {0, 9, 0, 0, 0, 5, 2, 3, 2, 0, 3}, "",
                "read 0x3000 \u00D71 \u2192 answer from slave 2", true},
    DecodeCase {"tcp_other_transaction", {0, 9, 0, 0, 0, 6, 1, 3, 0x30, 0x00, 0, 1}, {0, 8, 0, 0, 0, 5, 1, 3, 2, 0, 3},
                "Answer does not fit the request: answer to transaction 8, not 9",
                "read 0x3000 \u00D71 \u2192 Answer does not fit the request: answer to transaction 8, not 9", true},
    DecodeCase {"tcp_cut_short", {0, 9, 0, 0, 0, 6, 1, 3, 0x30, 0x00, 0, 1}, {0, 9, 0, 0, 0, 5, 1, 3}, "",
                "read 0x3000 \u00D71 \u2192 bad answer frame", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HexBytes, UpperCaseWithSpaces)
{
    EXPECT_EQ(hex_bytes(std::vector<uint8_t> {0x01, 0xAB, 0x00, 0xFF}), "01 AB 00 FF");
    EXPECT_EQ(hex_bytes(std::vector<uint8_t> {}), "");
}

ExchangeRecord record_for(uint16_t address)
{
    ExchangeRecord r;
    // The fields and the frame are made from the same address, since some tests look at
    // request.address and others at the bytes in the saved text.
    r.request = {1, 3, address, 1};
    r.request_frame = rtu::read_request(1, address, 1);
    // The value is the address plus one, so that each exchange has an answer of its own: 0x3000
    // gives 0x3001, which is 12289. The cast is needed because the sum is an int and braces refuse
    // to narrow it; 0xFFFF would wrap to 0.
    r.answer_frame = rtu::read_answer(1, std::vector<uint16_t> {uint16_t(address + 1)});
    return r;
}

TEST(TrafficLog, KeepsTheNewestAndHandsOutOnlyWhatIsNew)
{
    TrafficLog log(3);
    // The reader's position in the log. newer_than() moves it forward, which is why the second
    // call below gets nothing although the test never sets it.
    uint64_t seen = 0;
    log.exchanged(record_for(0x1000));
    log.exchanged(record_for(0x1001));
    auto fresh = log.newer_than(seen);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[1].request.address, 0x1001);
    EXPECT_TRUE(log.newer_than(seen).empty());

    // After these the log has seen 0x1000 to 0x1005 and holds 0x1003 to 0x1005; 0x1002 was new to
    // the reader but is already gone.
    for (uint16_t a = 0x1002; a <= 0x1005; ++a)
        log.exchanged(record_for(a));
    // Four new, three kept: the reader gets the kept ones, in order.
    fresh = log.newer_than(seen);
    ASSERT_EQ(fresh.size(), 3u);
    EXPECT_EQ(fresh[0].request.address, 0x1003);
    EXPECT_EQ(fresh[2].request.address, 0x1005);
    // all() does not depend on a reader's position: it still gives the three that were just handed
    // out.
    EXPECT_EQ(log.all().size(), 3u);
}

// What the ring drops is said: to a reader as the number it missed, in the saved text as a gap
// line before the oldest exchange kept.
TEST(TrafficLog, SaysHowManyExchangesItDroppedToReadersAndInTheSavedText)
{
    TrafficLog log(3);
    uint64_t seen = 0;
    // A start value that no check expects, so the 0 below shows that the call has written it.
    uint64_t missed = 99;
    log.exchanged(record_for(0x1000));
    log.exchanged(record_for(0x1001));
    EXPECT_EQ(log.newer_than(seen, &missed).size(), 2u);
    EXPECT_EQ(missed, 0u);
    std::ostringstream whole;
    log.write_text(whole);
    EXPECT_EQ(whole.str().find("---"), std::string::npos) << "nothing dropped, no gap line";

    // Seven exchanges in all, of which 0x1004 to 0x1006 are kept. Four were dropped, but the
    // reader had already taken 0x1000 and 0x1001, so it missed only two.
    for (uint16_t a = 0x1002; a <= 0x1006; ++a)
        log.exchanged(record_for(a));
    const auto fresh = log.newer_than(seen, &missed);
    ASSERT_EQ(fresh.size(), 3u);
    EXPECT_EQ(fresh[0].request.address, 0x1004);
    EXPECT_EQ(missed, 2u) << "0x1002 and 0x1003 left before this reader saw them";
    EXPECT_EQ(log.dropped(), 4u);
    // Exchanges are numbered from 1, so the newest number equals how many were logged.
    EXPECT_EQ(log.newest(), 7u);
    EXPECT_TRUE(log.newer_than(seen, &missed).empty());
    // The number missed is set anew by each call and does not add up over calls.
    EXPECT_EQ(missed, 0u);

    std::ostringstream out;
    log.write_text(out);
    const std::string text = out.str();
    const std::string gap = "---  4 exchanges dropped here (the record keeps the last 3)  ---\n";
    EXPECT_EQ(text.substr(0, gap.size()), gap) << text;
    // The time and the spacing before "TX" take 14 characters; another time format needs another
    // number here.
    EXPECT_EQ(text.find("TX  01 03 10 04"), gap.size() + 14) << text;  // the oldest kept, after its time

    // Cleared, the record starts afresh: nothing counts as dropped.
    log.clear();
    EXPECT_EQ(log.dropped(), 0u);
    // The reader still holds its position from before clear(), and has to get this exchange all
    // the same, without a count of missed ones.
    log.exchanged(record_for(0x2000));
    EXPECT_EQ(log.newer_than(seen, &missed).size(), 1u);
    EXPECT_EQ(missed, 0u);
    // A single exchange is said in the singular; the second argument is the log's capacity.
    EXPECT_EQ(traffic_gap_text(1, 20000), "---  1 exchange dropped here (the record keeps the last 20000)  ---\n");
}

TEST(TrafficLog, TextHasBothDirectionsTheBytesAndTheDecodedLine)
{
    TrafficLog log;
    log.exchanged(record_for(0x3000));
    std::ostringstream out;
    log.write_text(out);
    const std::string text = out.str();
    // The checksum bytes 8B 0A are part of the text: the log shows the frame as sent, not just its
    // content.
    EXPECT_NE(text.find("TX  01 03 30 00 00 01 8B 0A\n"), std::string::npos) << text;
    EXPECT_NE(text.find("RX  01 03 02 30 01"), std::string::npos) << text;
    EXPECT_NE(text.find("read 0x3000 \u00D71 \u2192 12289"), std::string::npos) << text;
}

} // namespace
