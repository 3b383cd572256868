#include "diagnostics/traffic_decoder.h"

#include "modbus/rtu_frame.h"

#include <cstdio>

namespace {

uint16_t word(std::span<const uint8_t> frame, size_t at) { return uint16_t(frame[at] << 8 | frame[at + 1]); }

std::string hex4(uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// "read 0x3000 ×1" or "write 0x2000 = 1"; nothing for a frame this decoder does not know.
std::string request_text(std::span<const uint8_t> request)
{
    if (request.size() != 8 || !rtu::crc_ok(request))
        return {};
    const uint16_t address = word(request, 2);
    const uint16_t operand = word(request, 4);
    switch (request[1]) {
    case rtu::ReadHoldingRegisters: return "read " + hex4(address) + " \u00D7" + std::to_string(operand);
    case rtu::WriteSingleRegister: return "write " + hex4(address) + " = " + std::to_string(operand);
    default: return {};
    }
}

} // namespace

std::string hex_bytes(std::span<const uint8_t> bytes)
{
    std::string text;
    text.reserve(bytes.size() * 3);
    char part[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(part, sizeof part, i ? " %02X" : "%02X", bytes[i]);
        text += part;
    }
    return text;
}

std::string decode_exchange(std::span<const uint8_t> request, std::span<const uint8_t> answer, std::string_view failure)
{
    const std::string asked = request_text(request);
    if (asked.empty())
        return request.size() >= 2 && rtu::crc_ok(request) ? "function " + std::to_string(request[1])
                                                           : std::string("bad request frame");
    const uint16_t address = word(request, 2);
    if (answer.empty())
        return asked + " \u2192 " + (failure.empty() ? std::string("no answer") : std::string(failure));
    if (answer.size() < 5 || !rtu::crc_ok(answer))
        return asked + " \u2192 bad answer frame";
    if (answer[0] != request[0])
        return asked + " \u2192 answer from slave " + std::to_string(answer[0]);
    if (answer[1] == (request[1] | 0x80))
        return "exception " + std::to_string(answer[2]) + " at " + hex4(address);
    if (answer[1] != request[1])
        return asked + " \u2192 answer for function " + std::to_string(answer[1]);

    if (request[1] == rtu::WriteSingleRegister) {
        if (answer.size() != 8 || word(answer, 2) != address || word(answer, 4) != word(request, 4))
            return asked + " \u2192 answer differs from the request";
        return asked;
    }
    const size_t count = answer[2];
    if (count != answer.size() - 5 || count % 2 != 0 || count / 2 != word(request, 4))
        return asked + " \u2192 answer of " + std::to_string(count) + " bytes does not fit";
    std::string values;
    for (size_t i = 0; i < count / 2; ++i)
        values += (i ? ", " : "") + std::to_string(word(answer, 3 + 2 * i));
    return asked + " \u2192 " + values;
}
