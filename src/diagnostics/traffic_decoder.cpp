#include "diagnostics/traffic_decoder.h"

#include "modbus/mbap_frame.h"
#include "modbus/rtu_frame.h"

#include <cstdio>
#include <optional>

namespace {

uint16_t word(std::span<const uint8_t> bytes, size_t at) { return uint16_t(bytes[at] << 8 | bytes[at + 1]); }

std::string hex4(uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// A frame taken apart: the slave (unit) it names and its PDU (function code and data).
struct Unpacked {
    uint8_t unit = 0;
    std::span<const uint8_t> pdu;
};

// An RTU frame whose CRC holds, or a Modbus TCP frame whose MBAP length fits what came.
std::optional<Unpacked> unpack(std::span<const uint8_t> frame, bool tcp)
{
    if (tcp) {
        if (frame.size() < mbap::HeaderSize + 1 || word(frame, 4) != frame.size() - mbap::HeaderSize + 1)
            return std::nullopt;
        return Unpacked {frame[6], frame.subspan(mbap::HeaderSize)};
    }
    if (frame.size() < 4 || !rtu::crc_ok(frame))
        return std::nullopt;
    return Unpacked {frame[0], frame.subspan(1, frame.size() - 3)};
}

// "write 0xF00A ×2 = 6000, 5000", the values of a long block cut after the first few; nothing
// when the byte count does not fit the quantity.
std::string block_write_text(std::span<const uint8_t> pdu)
{
    constexpr size_t kValuesShown = 8;
    if (pdu.size() < 6)
        return {};
    const uint16_t quantity = word(pdu, 3);
    if (pdu[5] != 2u * quantity || pdu.size() != 6u + pdu[5])
        return {};
    std::string text = "write " + hex4(word(pdu, 1)) + " \u00D7" + std::to_string(quantity) + " =";
    for (size_t k = 0; k < quantity && k < kValuesShown; ++k)
        text += (k ? ", " : " ") + std::to_string(word(pdu, 6 + 2 * k));
    if (quantity > kValuesShown)
        text += ", \u2026";
    return text;
}

// "read 0x3000 ×1", "write 0x2000 = 1" or a block write; nothing for a request this decoder
// does not know.
std::string request_text(std::span<const uint8_t> pdu)
{
    if (!pdu.empty() && pdu[0] == rtu::WriteMultipleRegisters)
        return block_write_text(pdu);
    if (pdu.size() != 5)
        return {};
    const uint16_t address = word(pdu, 1);
    const uint16_t operand = word(pdu, 3);
    switch (pdu[0]) {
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

std::string decode_exchange(std::span<const uint8_t> request, std::span<const uint8_t> answer, std::string_view failure,
                            bool tcp)
{
    const auto asked_frame = unpack(request, tcp);
    if (!asked_frame || asked_frame->pdu.empty())
        return "bad request frame";
    const std::span<const uint8_t> rq = asked_frame->pdu;
    const std::string asked = request_text(rq);
    if (asked.empty())
        return "function " + std::to_string(rq[0]);
    const uint16_t address = word(rq, 1);
    if (answer.empty())
        return asked + " \u2192 " + (failure.empty() ? std::string("no answer") : std::string(failure));
    const auto answered = unpack(answer, tcp);
    if (!answered || answered->pdu.size() < 2)
        return asked + " \u2192 bad answer frame";
    const std::span<const uint8_t> an = answered->pdu;
    if (answered->unit != asked_frame->unit)
        return asked + " \u2192 answer from slave " + std::to_string(answered->unit);
    if (an[0] == (rq[0] | 0x80))
        return "exception " + std::to_string(an[1]) + " at " + hex4(address);
    if (an[0] != rq[0])
        return asked + " \u2192 answer for function " + std::to_string(an[0]);
    if (tcp && !failure.empty())
        return asked + " \u2192 " + std::string(failure);  // the header named another request

    if (rq[0] == rtu::WriteSingleRegister || rq[0] == rtu::WriteMultipleRegisters) {
        // The echo repeats the address and the value, or for a block write the quantity.
        if (an.size() != 5 || word(an, 1) != address || word(an, 3) != word(rq, 3))
            return asked + " \u2192 answer differs from the request";
        return asked;
    }
    const size_t count = an[1];
    if (count != an.size() - 2 || count % 2 != 0 || count / 2 != word(rq, 3))
        return asked + " \u2192 answer of " + std::to_string(count) + " bytes does not fit";
    std::string values;
    for (size_t i = 0; i < count / 2; ++i)
        values += (i ? ", " : "") + std::to_string(word(an, 2 + 2 * i));
    return asked + " \u2192 " + values;
}
