/*
 * Applies the chosen faults to the traffic: whether a request goes unanswered, how long a reply
 * waits and how a finished frame is damaged. The settings persist between calls, except the
 * one-off delay, which is cleared when taken.
 */
#include "sim/fault_injection.h"

#include <algorithm>

bool FaultInjection::silences(const rtu::Request& request) const
{
    if (silent)
        return true;
    const uint32_t first = request.address;
    const bool several = request.function == rtu::ReadHoldingRegisters || request.function == rtu::WriteMultipleRegisters;
    // 32-bit arithmetic keeps first + count from wrapping at 65535; address 10 with quantity 3
    // covers 10, 11 and 12.
    const uint32_t count = several ? request.value_or_quantity : 1;
    return std::any_of(silent_registers.begin(), silent_registers.end(),
                       [&](uint16_t a) { return a >= first && a < first + count; });
}

std::chrono::milliseconds FaultInjection::take_delay()
{
    const auto delay = reply_delay + next_reply_delay;
    next_reply_delay = std::chrono::milliseconds(0);
    return delay;
}

void FaultInjection::spoil(std::vector<uint8_t>& answer, std::string& answer_text) const
{
    if (answer.size() < 4)
        return;
    if (wrong_slave) {
        // Another slave's answer: a different address, with its own correct CRC.
        answer.resize(answer.size() - 2);
        answer[0] = static_cast<uint8_t>(answer[0] == 247 ? 1 : answer[0] + 1);
        rtu::append_crc(answer);
        answer_text += ", wrong slave";
    }
    // Has to follow the wrong-slave step, whose fresh CRC would otherwise replace the damaged
    // byte.
    if (corrupt_crc) {
        answer.back() ^= 0x5A;
        answer_text += ", corrupt crc";
    }
}
