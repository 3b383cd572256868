// Checks that an answer belongs to the request it is taken for. Plain functions on bytes: the
// connection uses them on every answer, tests and fuzz targets call them directly.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace modbus_check {

// What a Modbus answer PDU (function code and data, no address, no CRC) says about its request.
struct AnswerVerdict {
    enum Kind {
        Fits,       // a normal answer of the right function and size
        Exception,  // a well-formed exception answer to this request's function
        Foreign,    // an answer that does not fit this request (another function, another size)
    };
    Kind kind = Foreign;
    uint8_t exception_code = 0;  // for Exception
    std::string why;             // for Foreign: what differs
};

// A read of `quantity` holding registers (function 3) is answered by 2 * quantity data bytes.
AnswerVerdict check_read_answer(uint16_t quantity, std::span<const uint8_t> pdu);

// A single-register write (function 6) is answered by an echo of its address and value.
AnswerVerdict check_write_answer(uint16_t address, uint16_t value, std::span<const uint8_t> pdu);

// A multiple-register write (function 16) is answered by an echo of its start address and quantity.
AnswerVerdict check_write_multiple_answer(uint16_t address, uint16_t quantity, std::span<const uint8_t> pdu);

// The MBAP header (7 bytes) of a Modbus TCP answer: the transaction id and unit id of the request,
// protocol id 0, and a length that counts the unit id and a PDU of 2 to 253 bytes. Returns what
// differs, or nothing when the header fits.
std::optional<std::string> mbap_answer_mismatch(uint16_t transaction, uint8_t unit, std::span<const uint8_t> header);

// The values of a read answer that check_read_answer found to fit, high byte first.
void copy_read_values(std::span<const uint8_t> pdu, std::span<uint16_t> values);

} // namespace modbus_check
