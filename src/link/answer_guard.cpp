/*
 * Compares the echo of a single-register write with the request, field by field in frame order,
 * and describes the first difference.
 */
#include "link/answer_guard.h"

#include <cstdio>

std::optional<std::string> write_echo_mismatch(uint8_t slave, uint16_t address, uint16_t value,
                                               std::span<const uint8_t> answer)
{
    // Slave, function, address and value take 1 + 1 + 2 + 2 bytes. A Modbus exception answer has
    // three and ends here.
    if (answer.size() < 6)
        return "echo too short (" + std::to_string(answer.size()) + " bytes)";
    if (answer[0] != slave)
        return "echo from slave " + std::to_string(answer[0]) + ", not " + std::to_string(slave);
    if (answer[1] != 6)
        return "echo of function " + std::to_string(answer[1]) + ", not 6";
    // Modbus sends the high byte first: 0x12, 0x34 is 0x1234.
    const unsigned echoed_address = unsigned(answer[2]) << 8 | answer[3];
    const unsigned echoed_value = unsigned(answer[4]) << 8 | answer[5];
    char text[96];
    if (echoed_address != address) {
        std::snprintf(text, sizeof text, "echo of address 0x%04X, not 0x%04X", echoed_address, unsigned(address));
        return std::string(text);
    }
    if (echoed_value != value) {
        std::snprintf(text, sizeof text, "echo of value %u, not %u", echoed_value, unsigned(value));
        return std::string(text);
    }
    return std::nullopt;
}
