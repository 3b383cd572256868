// read_rtu_answer against bytes a test writes on the far end of a pseudo-terminal: an answer in
// one piece or several, bytes behind it, broken and foreign frames, and silence.
#include "link/rtu_answer.h"
#include "modbus/rtu_frame.h"
#include "pty_pair.h"

#include <gtest/gtest.h>
#include <modbus.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Each case is a list of byte pieces that a second thread writes to the master side of a
// pseudo-terminal while the test thread reads the other side through read_rtu_answer. The error,
// the frame length and the count of bytes behind it are compared, and for a good answer the bytes
// as well. The frames are constants built with the rtu helpers, which joined and with_bad_crc vary
// for the table at the end.
std::vector<uint8_t> joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct AnswerCase {
    const char* name;
    std::vector<std::vector<uint8_t>> pieces;  // written one after another, 5 ms apart
    // Zero for a good frame, otherwise an errno value or one of libmodbus's EMB codes.
    int error;
    size_t length;  // of the frame taken
    size_t behind;
};

class RtuAnswerRead : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(RtuAnswerRead, TakesTheFrameItsFunctionTells)
{
    const AnswerCase& c = GetParam();
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    // O_NONBLOCK makes a read with nothing there return at once, and O_NOCTTY keeps the terminal
    // from becoming the controlling one of the test program.
    const int fd = ::open(pty.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    std::thread far_end([&] {
        for (const auto& piece : c.pieces) {
            // A failed ASSERT leaves this lambda only, so the test thread still reaches its join.
            ASSERT_EQ(::write(pty.master(), piece.data(), piece.size()), ssize_t(piece.size()));
            std::this_thread::sleep_for(5ms);
        }
    });
    const RtuAnswer answer = read_rtu_answer(fd, 1, 200ms);
    far_end.join();
    ::close(fd);
    EXPECT_EQ(answer.error, c.error);
    EXPECT_EQ(answer.length, c.length);
    EXPECT_EQ(answer.behind, c.behind);
    if (c.error == 0) {
        std::vector<uint8_t> all;
        for (const auto& piece : c.pieces)
            all.insert(all.end(), piece.begin(), piece.end());
        // The pieces are put end to end and cut at the expected length: of two 7-byte answers, the
        // first 7 of 14 bytes must come back.
        EXPECT_EQ(std::vector<uint8_t>(answer.frame().begin(), answer.frame().end()),
                  std::vector<uint8_t>(all.begin(), all.begin() + long(c.length)));
    }
}

const std::vector<uint8_t> kRead = rtu::read_answer(1, std::vector<uint16_t> {0x1234, 0x0042});  // 9 bytes
const std::vector<uint8_t> kOneWord = rtu::read_answer(1, std::vector<uint16_t> {7});            // 7 bytes
const std::vector<uint8_t> kEcho = rtu::write_answer(1, 0xF001, 5);                              // 8 bytes
const std::vector<uint8_t> kRefused = rtu::exception_answer(1, 3, rtu::IllegalDataAddress);     // 5 bytes

std::vector<uint8_t> with_bad_crc(std::vector<uint8_t> frame)
{
    // Only the last CRC byte changes, so the frame keeps its address, function and length and
    // fails on the checksum alone.
    frame.back() ^= 0x5A;
    return frame;
}

// A byte count of 255 would need 3 + 255 + 2 = 260 bytes, more than the 256 an RTU frame may have,
// so that case expects EMBBADDATA and not a time-out.
INSTANTIATE_TEST_SUITE_P(
    Frames, RtuAnswerRead,
    ::testing::Values(
        AnswerCase {"ReadInOnePiece", {kRead}, 0, 9, 0},
        AnswerCase {"ReadInThreePieces",
                    {{kRead.begin(), kRead.begin() + 1}, {kRead.begin() + 1, kRead.begin() + 4}, {kRead.begin() + 4, kRead.end()}},
                    0, 9, 0},
        AnswerCase {"WriteEcho", {kEcho}, 0, 8, 0},
        AnswerCase {"Exception", {kRefused}, 0, 5, 0},
        AnswerCase {"SecondAnswerBehindTheFirst", {joined(kOneWord, kOneWord)}, 0, 7, 7},
        AnswerCase {"StrayByteBehind", {joined(kOneWord, {0x00})}, 0, 7, 1},
        AnswerCase {"BrokenCrc", {with_bad_crc(kRead)}, EMBBADCRC, 9, 0},
        AnswerCase {"AnotherSlave", {rtu::read_answer(2, std::vector<uint16_t> {7})}, EMBBADSLAVE, 7, 0},
        AnswerCase {"HalfAFrameThenSilence", {{kRead.begin(), kRead.begin() + 5}}, ETIMEDOUT, 5, 0},
        AnswerCase {"ByteCountNoFrameCarries", {{1, 3, 255, 0, 0}}, EMBBADDATA, 5, 0},
        AnswerCase {"Nothing", {}, ETIMEDOUT, 0, 0}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

} // namespace
