// How long bytes take on a real asynchronous serial line.
#pragma once

#include <chrono>
#include <cstddef>

namespace wire {

// Bits on the line per character: start bit, data bits, parity bit unless parity is 'N',
// stop bits. 8N1 gives 10, 8E1 and 8O1 give 11.
constexpr int bits_per_char(int data_bits, char parity, int stop_bits)
{
    const bool has_parity = !(parity == 'N' || parity == 'n');
    return 1 + data_bits + (has_parity ? 1 : 0) + stop_bits;
}

// Time of characters at baud, in microseconds (rounded up).
constexpr std::chrono::microseconds char_time(double characters, int baud, int bits)
{
    const double us = characters * bits * 1e6 / baud;
    const auto whole = static_cast<long long>(us);
    return std::chrono::microseconds(whole + (us > double(whole) ? 1 : 0));
}

// One exchange on the line: the request, the silent interval of 3.5 characters that ends it,
// the answer and the 3.5-character interval after it.
constexpr std::chrono::microseconds exchange_time(size_t request_bytes, size_t answer_bytes, int baud, int bits)
{
    return char_time(double(request_bytes + answer_bytes) + 7.0, baud, bits);
}

} // namespace wire
