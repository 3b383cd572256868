/*
 * Decides from the bytes alone whether an answer can belong to the request that was sent. The PDU
 * checks look for an exception to the expected function first, then compare function, size and any
 * echoed words, and turn the first misfit into a Foreign verdict with a readable reason. The TCP
 * header is checked apart from the PDU and yields just the reason. No state is kept between calls;
 * copy_read_values is meant to run after check_read_answer has accepted the same PDU.
 */
#include "modbus/answer_check.h"

#include "modbus/mbap_frame.h"
#include "modbus/rtu_frame.h"

#include <cstdio>

namespace modbus_check {

namespace {

AnswerVerdict foreign(std::string why) { return AnswerVerdict {AnswerVerdict::Foreign, 0, std::move(why)}; }

// An exception answer to `function`, or nothing when the PDU is not one.
std::optional<AnswerVerdict> exception_of(uint8_t function, std::span<const uint8_t> pdu)
{
    // For a read the match is 0x83. An exception to another function, such as 0x86, is not taken
    // here and ends as Foreign in the caller's own function or size test.
    if (pdu.empty() || pdu[0] != (function | 0x80))
        return std::nullopt;
    if (pdu.size() != 2)
        return foreign("exception answer of " + std::to_string(pdu.size()) + " bytes");
    return AnswerVerdict {AnswerVerdict::Exception, pdu[1], {}};
}

// The caller must have made sure that at + 1 lies inside pdu.
unsigned word_at(std::span<const uint8_t> pdu, size_t at) { return unsigned(pdu[at]) << 8 | pdu[at + 1]; }

} // namespace

AnswerVerdict check_read_answer(uint16_t quantity, std::span<const uint8_t> pdu)
{
    if (auto exception = exception_of(rtu::ReadHoldingRegisters, pdu))
        return *exception;
    if (pdu.empty())
        return foreign("empty answer");
    if (pdu[0] != rtu::ReadHoldingRegisters)
        return foreign("answer of function " + std::to_string(pdu[0]) + ", not 3");
    const size_t expected = 2u * quantity;
    // For quantity 2 the byte count must be 4 and the PDU 6 bytes long. expected is wider than a
    // byte, so a quantity above 127 fits no answer.
    if (pdu.size() < 2 || pdu[1] != expected || pdu.size() != expected + 2)
        return foreign("answer of " + std::to_string(pdu.size() >= 2 ? pdu[1] / 2 : 0) + " registers, not " +
                       std::to_string(quantity));
    return AnswerVerdict {AnswerVerdict::Fits, 0, {}};
}

namespace {

// The echo of a write: its function, then two words that must repeat the request's.
AnswerVerdict check_echo(uint8_t function, uint16_t address, uint16_t operand, const char* operand_name,
                         std::span<const uint8_t> pdu)
{
    if (auto exception = exception_of(function, pdu))
        return *exception;
    // The size test comes before the words are read, since word_at(pdu, 3) reaches byte 4.
    if (pdu.size() != 5)
        return foreign("echo of " + std::to_string(pdu.size()) + " bytes, not 5");
    if (pdu[0] != function)
        return foreign("echo of function " + std::to_string(pdu[0]) + ", not " + std::to_string(function));
    char text[96];
    if (word_at(pdu, 1) != address) {
        std::snprintf(text, sizeof text, "echo of address 0x%04X, not 0x%04X", word_at(pdu, 1), unsigned(address));
        return foreign(text);
    }
    if (word_at(pdu, 3) != operand) {
        std::snprintf(text, sizeof text, "echo of %s %u, not %u", operand_name, word_at(pdu, 3), unsigned(operand));
        return foreign(text);
    }
    return AnswerVerdict {AnswerVerdict::Fits, 0, {}};
}

} // namespace

AnswerVerdict check_write_answer(uint16_t address, uint16_t value, std::span<const uint8_t> pdu)
{
    return check_echo(rtu::WriteSingleRegister, address, value, "value", pdu);
}

AnswerVerdict check_write_multiple_answer(uint16_t address, uint16_t quantity, std::span<const uint8_t> pdu)
{
    return check_echo(rtu::WriteMultipleRegisters, address, quantity, "quantity", pdu);
}

std::optional<std::string> mbap_answer_mismatch(uint16_t transaction, uint8_t unit, std::span<const uint8_t> header)
{
    // The exact size keeps every index below, up to header[6], in range.
    if (header.size() != mbap::HeaderSize)
        return "header of " + std::to_string(header.size()) + " bytes";
    if (word_at(header, 0) != transaction)
        return "answer to transaction " + std::to_string(word_at(header, 0)) + ", not " + std::to_string(transaction);
    if (word_at(header, 2) != 0)
        return "protocol id " + std::to_string(word_at(header, 2)) + ", not 0";
    const unsigned length = word_at(header, 4);
    // The unit id is counted, so 3 stands for a two-byte PDU, as an exception has, and the upper
    // limit is 254.
    if (length < 3 || length > mbap::MaxPdu + 1)
        return "length " + std::to_string(length) + " out of range";
    if (header[6] != unit)
        return "answer from unit " + std::to_string(header[6]) + ", not " + std::to_string(unit);
    return std::nullopt;
}

void copy_read_values(std::span<const uint8_t> pdu, std::span<uint16_t> values)
{
    // Value k sits in bytes 2 + 2k and 3 + 2k, behind function and byte count. The shorter span
    // ends the loop, and values beyond the PDU's end keep what they held.
    for (size_t k = 0; k < values.size() && 2 + 2 * k + 1 < pdu.size(); ++k)
        values[k] = uint16_t(word_at(pdu, 2 + 2 * k));
}

} // namespace modbus_check
