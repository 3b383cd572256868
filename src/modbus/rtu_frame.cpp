/*
 * Builds Modbus RTU frames and takes them apart. The builders lay out slave, function and words
 * high byte first and call append_crc last, so that the CRC covers all bytes before it. For
 * received bytes, the length functions tell from the first few where a frame ends, find_request
 * joins that with the CRC to locate a request, and decode and write_multiple_values read the
 * fields. No state is kept between calls.
 */
#include "modbus/rtu_frame.h"

namespace rtu {

uint16_t crc16(std::span<const uint8_t> bytes)
{
    uint16_t crc = 0xFFFF;
    for (uint8_t b : bytes) {
        crc ^= b;
        // Bits leave at the low end, which is why the polynomial is used in its bit-reversed form.
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

void append_crc(std::vector<uint8_t>& frame)
{
    const uint16_t crc = crc16(frame);
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
}

bool crc_ok(std::span<const uint8_t> frame)
{
    // Slave, function and CRC make four bytes, the least a frame can have; this also keeps the
    // subtraction below from wrapping.
    if (frame.size() < 4)
        return false;
    const uint16_t crc = crc16(frame.first(frame.size() - 2));
    return frame[frame.size() - 2] == (crc & 0xFF) && frame[frame.size() - 1] == (crc >> 8);
}

std::optional<size_t> request_length(std::span<const uint8_t> buffer)
{
    if (buffer.size() < 2)
        return std::nullopt;
    switch (buffer[1]) {
    case 1: case 2: case 3: case 4: case 5: case 6:
        return 8;  // slave, function, two words, CRC
    case 15: case 16:
        // The byte count is the seventh byte. A write of two registers has 4 there, which gives a
        // frame of 13 bytes.
        if (buffer.size() < 7)
            return std::nullopt;
        return 9 + size_t(buffer[6]);  // slave, function, two words, byte count, data, CRC
    default:
        return std::nullopt;
    }
}

std::optional<size_t> answer_length(std::span<const uint8_t> buffer)
{
    if (buffer.size() < 2)
        return std::nullopt;
    if (buffer[1] & 0x80)
        return 5;  // slave, function, exception code, CRC
    switch (buffer[1]) {
    case 1: case 2: case 3: case 4:
        if (buffer.size() < 3)
            return std::nullopt;
        // A read of two registers has byte count 4 and so an answer of 9 bytes.
        return 5 + size_t(buffer[2]);  // slave, function, byte count, data, CRC
    case 5: case 6: case 15: case 16:
        return 8;  // slave, function, two words, CRC
    default:
        return 5;
    }
}

std::optional<FoundRequest> find_request(std::span<const uint8_t> buffer)
{
    // Tries each offset in turn. One with an unknown length, too few bytes or a wrong CRC is
    // passed over, so an unfinished request at the front does not hide a complete one behind it.
    // Writing the bound as k + 4 avoids a subtraction that would wrap on a buffer shorter than
    // four bytes.
    for (size_t k = 0; k + 4 <= buffer.size(); ++k) {
        const auto rest = buffer.subspan(k);
        const auto length = request_length(rest);
        if (length && *length <= rest.size() && crc_ok(rest.first(*length)))
            return FoundRequest {k, *length};
    }
    return std::nullopt;
}

Request decode(std::span<const uint8_t> frame)
{
    Request r;
    r.slave = frame.size() > 0 ? frame[0] : 0;
    r.function = frame.size() > 1 ? frame[1] : 0;
    // A frame too short for both words leaves address and value_or_quantity at 0.
    if (frame.size() >= 6) {
        r.address = static_cast<uint16_t>(frame[2] << 8 | frame[3]);
        r.value_or_quantity = static_cast<uint16_t>(frame[4] << 8 | frame[5]);
    }
    return r;
}

std::vector<uint8_t> read_answer(uint8_t slave, std::span<const uint16_t> values)
{
    // The byte count is a single byte, so values may have at most 127 entries; 128 would turn it
    // into 0.
    std::vector<uint8_t> f {slave, ReadHoldingRegisters, static_cast<uint8_t>(values.size() * 2)};
    for (uint16_t v : values) {
        f.push_back(static_cast<uint8_t>(v >> 8));
        f.push_back(static_cast<uint8_t>(v & 0xFF));
    }
    append_crc(f);
    return f;
}

namespace {

// Slave, function and two words with the CRC: a read or write request, and the answer to a write,
// which echoes the request's address and value (or quantity).
std::vector<uint8_t> two_word_frame(uint8_t slave, uint8_t function, uint16_t first, uint16_t second)
{
    // The cast to uint8_t keeps the low byte: 0x1234 goes out as 0x12, 0x34.
    std::vector<uint8_t> frame {slave, function, uint8_t(first >> 8), uint8_t(first), uint8_t(second >> 8),
                                uint8_t(second)};
    append_crc(frame);
    return frame;
}

} // namespace

std::vector<uint8_t> write_answer(uint8_t slave, uint16_t address, uint16_t value)
{
    return two_word_frame(slave, WriteSingleRegister, address, value);
}

std::vector<uint8_t> write_multiple_answer(uint8_t slave, uint16_t address, uint16_t quantity)
{
    return two_word_frame(slave, WriteMultipleRegisters, address, quantity);
}

std::vector<uint8_t> exception_answer(uint8_t slave, uint8_t function, uint8_t code)
{
    // The high bit marks the exception: function 3 is answered as 0x83.
    std::vector<uint8_t> f {slave, static_cast<uint8_t>(function | 0x80), code};
    append_crc(f);
    return f;
}

std::vector<uint8_t> read_request(uint8_t slave, uint16_t address, uint16_t quantity)
{
    return two_word_frame(slave, ReadHoldingRegisters, address, quantity);
}

std::vector<uint8_t> write_request(uint8_t slave, uint16_t address, uint16_t value)
{
    return two_word_frame(slave, WriteSingleRegister, address, value);
}

std::vector<uint8_t> write_multiple_request(uint8_t slave, uint16_t address, std::span<const uint16_t> values)
{
    // The caller keeps values within MaxWriteQuantity, as no limit is applied here. At 123
    // registers the frame is 7 + 246 + 2 = 255 bytes, still inside MaxFrame.
    const auto quantity = static_cast<uint16_t>(values.size());
    std::vector<uint8_t> frame {slave, WriteMultipleRegisters, uint8_t(address >> 8), uint8_t(address),
                                uint8_t(quantity >> 8), uint8_t(quantity), uint8_t(2 * quantity)};
    for (uint16_t v : values) {
        frame.push_back(uint8_t(v >> 8));
        frame.push_back(uint8_t(v));
    }
    append_crc(frame);
    return frame;
}

std::optional<std::vector<uint16_t>> write_multiple_values(std::span<const uint8_t> frame)
{
    constexpr size_t head = 7;  // slave, function, address, quantity, byte count
    if (frame.size() < head + 2)
        return std::nullopt;
    const size_t quantity = size_t(frame[4]) << 8 | frame[5];
    const size_t bytes = frame[6];
    // Quantity 2 needs byte count 4 and a frame of exactly 13 bytes. This match keeps the reads in
    // the loop below inside the data. Function code and CRC are not looked at, so the caller
    // checks them beforehand.
    if (quantity == 0 || quantity > MaxWriteQuantity || bytes != 2 * quantity || frame.size() != head + bytes + 2)
        return std::nullopt;
    std::vector<uint16_t> values(quantity);
    for (size_t k = 0; k < quantity; ++k)
        values[k] = static_cast<uint16_t>(frame[head + 2 * k] << 8 | frame[head + 2 * k + 1]);
    return values;
}

} // namespace rtu
