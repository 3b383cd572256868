// One request and its answer over a Modbus TCP socket, framed here rather than by libmodbus so
// that every answer is checked against the request it is taken for: its transaction id, protocol
// id 0 and the unit id that was asked. An answer that fails the check is read whole (the stream
// stays in step) and reported as belonging to another request.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct TcpAnswer {
    std::vector<uint8_t> pdu;  // function code and data
    std::vector<uint8_t> adu;  // the answer as it came, MBAP header included
    int error = 0;             // 0; ETIMEDOUT, ECONNRESET or another errno; EMBBADDATA for a foreign answer
    std::string why;           // what was wrong with a foreign or broken answer
    bool too_slow = false;     // bytes came, but the answer was not whole by the deadline (error EMBBADDATA)
};

// How long one exchange may last in all: the answer time-out and 100 ms more. A gateway sends an
// answer in one piece once it has it, so the margin covers only the scheduler and the network.
std::chrono::milliseconds tcp_exchange_limit(std::chrono::milliseconds answer_timeout);

// The request as it goes on the wire: MBAP header with `transaction`, protocol 0 and `unit`,
// then the PDU.
std::vector<uint8_t> tcp_request_adu(uint16_t transaction, uint8_t unit, std::span<const uint8_t> pdu);

// Sends `adu` and waits up to `timeout` for the answer's first byte and again between its parts;
// an answer not whole within tcp_exchange_limit of the request is too slow.
TcpAnswer tcp_exchange(int socket, std::span<const uint8_t> adu, std::chrono::milliseconds timeout);
