// Reading one Modbus RTU answer from a serial line, framed here rather than by libmodbus so that
// the whole answer, and any bytes already waiting behind it, come with as few reads as the line
// allows (on a pseudo-terminal or a fast adapter: one).
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

struct RtuAnswer {
    std::array<uint8_t, 512> bytes {};  // the answer frame, then whatever came behind it
    size_t length = 0;                  // bytes of the answer frame (CRC included) that came
    size_t behind = 0;                  // bytes read behind the complete frame (to be dropped)
    int error = 0;  // 0; ETIMEDOUT, ECONNRESET, EMBBADSLAVE, EMBBADCRC, EMBBADDATA or the read's errno
    bool too_slow = false;  // bytes came, but the answer was not whole by the deadline (error EMBBADDATA)
    std::span<const uint8_t> frame() const { return {bytes.data(), length}; }
};

struct _modbus;

// How long one RTU exchange may last in all, from the moment its request of `request_bytes` is
// handed to the line: the answer time-out (for the first byte of the answer), plus the time the
// request and the longest answer RTU allows (rtu::MaxFrame bytes) take on the line at `baud` with
// `bits_per_character`, plus 100 ms for the scheduler, an adapter that hands bytes on in bursts
// and short pauses inside an answer. An answer sent at the line's pace always fits in it; one
// trickled byte by byte, each just inside the time-out, does not hold the line for long.
std::chrono::milliseconds rtu_exchange_limit(std::chrono::milliseconds answer_timeout, size_t request_bytes, int baud,
                                             int bits_per_character);

using RtuDeadline = std::chrono::steady_clock::time_point;

#ifndef _WIN32
// Waits up to `timeout` for the answer's first byte and again for each later part, and reads
// the answer of `slave` whole (to the length rtu::answer_length tells) from the line's file
// descriptor. Once its first byte came, an answer not whole by `deadline` is too slow. Bytes
// that came behind it in the same read are counted in `behind`. The frame fits only when it
// starts with `slave` and its CRC is right.
RtuAnswer read_rtu_answer(int fd, uint8_t slave, std::chrono::milliseconds timeout,
                          RtuDeadline deadline = RtuDeadline::max());
#endif

// The answer of `slave` on a libmodbus RTU line: read as above where the line is a file
// descriptor; on Windows, whose serial lines are not, libmodbus reads it (bytes behind the
// answer are then found by the drain before the next request, and there is no deadline).
RtuAnswer receive_rtu_answer(_modbus* line, uint8_t slave, std::chrono::milliseconds timeout, RtuDeadline deadline);
