/*
 * Collects one RTU answer from a line and judges it. The reader polls and reads until the function
 * code and byte count tell the frame's length and that many bytes are there, then splits off
 * surplus bytes and checks slave and CRC. Errors are returned in the answer together with the
 * bytes that came, so a caller can still show a partial frame.
 */
#include "link/rtu_answer.h"

#include "modbus/rtu_frame.h"

#include <modbus.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#ifndef _WIN32
#include <poll.h>
#include <unistd.h>
#endif

// With 8 request bytes, RTU's 256-byte maximum, 11 bits a character and 9600 baud, 2904 bits take
// 302.5 ms, rounded up to 303. A 500 ms time-out then gives 903 ms in all.
std::chrono::milliseconds rtu_exchange_limit(std::chrono::milliseconds answer_timeout, size_t request_bytes, int baud,
                                             int bits_per_character)
{
    constexpr auto kMargin = std::chrono::milliseconds(100);
    const uint64_t bits = uint64_t(request_bytes + rtu::MaxFrame) * uint64_t(std::max(bits_per_character, 1));
    const uint64_t rate = uint64_t(std::max(baud, 1));
    const auto on_line = std::chrono::milliseconds((bits * 1000 + rate - 1) / rate);  // rounded up
    return answer_timeout + on_line + kMargin;
}

#ifndef _WIN32
RtuAnswer read_rtu_answer(int fd, uint8_t slave, std::chrono::milliseconds timeout, RtuDeadline deadline)
{
    using clock = std::chrono::steady_clock;
    RtuAnswer answer;
    size_t got = 0;
    std::optional<size_t> expected;
    while (!expected || got < *expected) {
        // The first byte gets the whole time-out; later parts no more than the deadline leaves.
        auto wait_for = timeout;
        if (got > 0) {
            // Rounded up, so that a last fraction of a millisecond is still waited for. A deadline
            // already past clamps to 0, which still picks up bytes that are waiting.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now());
            wait_for = std::clamp(left, std::chrono::milliseconds(0), timeout);
        }
        pollfd wait {fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(wait_for.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            answer.error = errno;
            break;
        }
        if (ready == 0) {
            // A wait cut short by the deadline means a slow answer; a full wait without a byte
            // means silence.
            answer.too_slow = wait_for < timeout;
            answer.error = answer.too_slow ? EMBBADDATA : ETIMEDOUT;
            break;
        }
        const ssize_t n = ::read(fd, answer.bytes.data() + got, answer.bytes.size() - got);
        // EAGAIN is retried only when poll reported input; retrying on a bare hang-up or error
        // would spin.
        if (n < 0 && (errno == EINTR || (errno == EAGAIN && (wait.revents & POLLIN))))
            continue;
        if (n < 0) {
            answer.error = errno;
            break;
        }
        if (n == 0) {
            answer.error = ECONNRESET;
            break;
        }
        got += size_t(n);
        expected = rtu::answer_length({answer.bytes.data(), got});
        if (expected && *expected > rtu::MaxFrame) {
            answer.error = EMBBADDATA;  // a byte count no answer can carry
            break;
        }
    }
    // With 7 bytes expected and 9 read, length is 7 and behind is 2. After EMBBADDATA the length
    // cannot be relied on, so every byte read counts as the frame.
    answer.length = !expected || answer.error == EMBBADDATA ? got : std::min(got, *expected);
    answer.behind = got - answer.length;
    if (answer.error != 0)
        return answer;
    // At least one byte is present here, because the loop ends without an error only once a length
    // is known. The slave is checked first, so a damaged frame from another slave reports
    // EMBBADSLAVE.
    if (answer.bytes[0] != slave)
        answer.error = EMBBADSLAVE;
    else if (!rtu::crc_ok(answer.frame()))
        answer.error = EMBBADCRC;
    return answer;
}
#endif

RtuAnswer receive_rtu_answer(_modbus* line, uint8_t slave, std::chrono::milliseconds timeout, RtuDeadline deadline)
{
#ifndef _WIN32
    return read_rtu_answer(modbus_get_socket(line), slave, timeout, deadline);
#else
    (void)timeout;  // libmodbus waits as long as the connection told it to
    (void)deadline;
    RtuAnswer answer;
    const int got = modbus_receive_confirmation(line, answer.bytes.data());
    if (got < 0) {
        answer.error = errno;
        return answer;
    }
    answer.length = size_t(got);
    // libmodbus passes over frames of other slaves with 0 bytes.
    if (got < 4 || answer.bytes[0] != slave)
        answer.error = EMBBADSLAVE;
    return answer;
#endif
}
