/*
 * Translates between Modbus TCP and RTU framing. take_request cuts one request out of the received
 * bytes, to_rtu_frame rewraps it, and answer_from_rtu puts an MBAP header on the RTU answer. The
 * caller has to carry the transaction id across, because an RTU frame has no place for it.
 */
#include "modbus/mbap_frame.h"

#include "modbus/rtu_frame.h"

namespace mbap {

namespace {
uint16_t word(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}
void push_word(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}
} // namespace

std::variant<Request, Incomplete> take_request(std::vector<uint8_t>& buffer)
{
    // Tested as soon as four bytes are in, so a wrong protocol id is reported without waiting for
    // more.
    if (buffer.size() >= 4 && word(buffer, 2) != 0)
        return Incomplete::Bad;
    if (buffer.size() < 6)
        return Incomplete::NeedMore;
    const size_t length = word(buffer, 4);  // unit id and PDU
    if (length < 2 || length > MaxPdu + 1)
        return Incomplete::Bad;
    // length does not count the first 6 bytes: a read request has length 6 and takes 12 bytes in
    // all.
    if (buffer.size() < 6 + length)
        return Incomplete::NeedMore;
    Request request;
    request.transaction = word(buffer, 0);
    request.unit = buffer[6];
    request.pdu.assign(buffer.begin() + HeaderSize, buffer.begin() + long(6 + length));
    // Bytes of a following request move to the front for the next call; the returns above leave
    // buffer unchanged.
    buffer.erase(buffer.begin(), buffer.begin() + long(6 + length));
    return request;
}

std::vector<uint8_t> to_rtu_frame(const Request& request)
{
    std::vector<uint8_t> frame;
    frame.reserve(request.pdu.size() + 3);
    frame.push_back(request.unit);
    for (uint8_t b : request.pdu)
        frame.push_back(b);
    rtu::append_crc(frame);
    return frame;
}

std::vector<uint8_t> answer_from_rtu(uint16_t transaction, std::span<const uint8_t> rtu_answer)
{
    if (rtu_answer.size() < 4)  // slave, function, CRC at the least
        return {};
    const auto unit_and_pdu = rtu_answer.first(rtu_answer.size() - 2);
    std::vector<uint8_t> out;
    out.reserve(6 + unit_and_pdu.size());
    push_word(out, transaction);
    push_word(out, 0);
    push_word(out, static_cast<uint16_t>(unit_and_pdu.size()));
    out.insert(out.end(), unit_and_pdu.begin(), unit_and_pdu.end());
    return out;
}

} // namespace mbap
