// Modbus RTU frames: CRC, request framing, requests and answers. The connection, the simulated
// drive and the traffic view share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rtu {

inline constexpr uint8_t ReadHoldingRegisters = 3;
inline constexpr uint8_t WriteSingleRegister = 6;
inline constexpr uint8_t WriteMultipleRegisters = 16;

// Most registers one function-16 request carries: its byte count is one byte and the whole
// frame must fit in 256 bytes.
inline constexpr uint16_t MaxWriteQuantity = 123;

inline constexpr uint8_t IllegalFunction = 1;
inline constexpr uint8_t IllegalDataAddress = 2;
inline constexpr uint8_t IllegalDataValue = 3;

inline constexpr size_t MaxFrame = 256;

// Modbus CRC-16 (polynomial 0xA001, initial 0xFFFF); sent low byte first.
uint16_t crc16(std::span<const uint8_t> bytes);

// Appends the CRC of frame to frame.
void append_crc(std::vector<uint8_t>& frame);

// True when the last two bytes of frame are the CRC of the bytes before them.
bool crc_ok(std::span<const uint8_t> frame);

// Length of the request frame that starts at the front of buffer, when its function code
// tells it (functions 1 to 6 and 15, 16); nothing when more bytes are needed to tell or the
// function's length is unknown (then only the silence after the frame ends it).
std::optional<size_t> request_length(std::span<const uint8_t> buffer);

// Length of the answer frame that starts at the front of buffer (CRC included), as far as its
// first bytes tell; nothing while more bytes are needed. An exception answer is 5 bytes;
// functions 1 to 4 carry a byte count in their third byte; 5, 6, 15 and 16 echo two words; any
// other function is taken as 5 bytes, as libmodbus frames it.
std::optional<size_t> answer_length(std::span<const uint8_t> buffer);

// The first complete request in buffer with a valid CRC whose length its function tells:
// where it starts and how long it is. Bytes before it are garbage.
struct FoundRequest {
    size_t offset = 0;
    size_t length = 0;
};
std::optional<FoundRequest> find_request(std::span<const uint8_t> buffer);

// A request decoded from a frame whose CRC was checked. For functions 3, 6 and 16 address and
// value_or_quantity are the two words after the function code.
struct Request {
    uint8_t slave = 0;
    uint8_t function = 0;
    uint16_t address = 0;
    uint16_t value_or_quantity = 0;
};
Request decode(std::span<const uint8_t> frame);

// Requests, CRC included.
std::vector<uint8_t> read_request(uint8_t slave, uint16_t address, uint16_t quantity);
std::vector<uint8_t> write_request(uint8_t slave, uint16_t address, uint16_t value);
std::vector<uint8_t> write_multiple_request(uint8_t slave, uint16_t address, std::span<const uint16_t> values);

// The values a function-16 request frame (CRC included) carries: nothing when its quantity is
// 0 or above MaxWriteQuantity, or when its byte count is not twice the quantity or not the
// number of bytes that follow it.
std::optional<std::vector<uint16_t>> write_multiple_values(std::span<const uint8_t> frame);

// Answers, CRC included.
std::vector<uint8_t> read_answer(uint8_t slave, std::span<const uint16_t> values);
std::vector<uint8_t> write_answer(uint8_t slave, uint16_t address, uint16_t value);
std::vector<uint8_t> write_multiple_answer(uint8_t slave, uint16_t address, uint16_t quantity);
std::vector<uint8_t> exception_answer(uint8_t slave, uint8_t function, uint8_t code);

} // namespace rtu
