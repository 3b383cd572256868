// Modbus TCP framing as the simulated drive sees it: the MBAP header (transaction id,
// protocol id 0, length, unit id) in front of a PDU. The drive's request handling works on RTU
// frames, so a TCP request is handed to it as the RTU frame with the same unit and PDU, and
// its RTU answer goes back without the CRC behind an MBAP header that echoes the transaction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace mbap {

inline constexpr size_t HeaderSize = 7;  // transaction, protocol, length (2 bytes each), unit
inline constexpr size_t MaxPdu = 253;

struct Request {
    uint16_t transaction = 0;
    uint8_t unit = 0;
    std::vector<uint8_t> pdu;  // function code and data
};

// What take_request found when there is no whole request at the front of the buffer.
enum class Incomplete {
    NeedMore,  // a request has begun; wait for the rest
    Bad,       // a header with a protocol other than 0 or an impossible length: the stream
               // cannot be followed any more and the connection should be dropped
};

// Takes the first whole request off the front of buffer.
std::variant<Request, Incomplete> take_request(std::vector<uint8_t>& buffer);

// The RTU frame with the request's unit and PDU, CRC included.
std::vector<uint8_t> to_rtu_frame(const Request& request);

// The TCP answer for an RTU answer frame (slave, PDU, CRC): MBAP header with the request's
// transaction id, then the slave as unit id and the PDU. The CRC is not sent on TCP.
std::vector<uint8_t> answer_from_rtu(uint16_t transaction, std::span<const uint8_t> rtu_answer);

} // namespace mbap
