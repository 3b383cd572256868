// Turns the frames of one exchange into text: the bytes in hex and one decoded line such as
// "read 0x3000 ×1 → 3", "write 0x2000 = 1", "write 0xF00A ×2 = 6000, 5000" or
// "exception 2 at 0xF00C".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// "01 03 30 00 00 01 8B 0A"
std::string hex_bytes(std::span<const uint8_t> bytes);

// The decoded line of a request frame and its answer frame as they went on the wire: RTU frames
// with their CRC, or with `tcp` Modbus TCP frames (MBAP header, then the PDU). An empty answer
// means none came; `failure` then says why ("Connection timed out").
std::string decode_exchange(std::span<const uint8_t> request, std::span<const uint8_t> answer,
                            std::string_view failure = {}, bool tcp = false);
