// Faults the simulated drive can be told to show on the line, and how they change an answer.
#pragma once

#include "modbus/rtu_frame.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FaultInjection {
    bool silent = false;
    std::optional<uint8_t> exception;
    bool corrupt_crc = false;
    bool wrong_slave = false;
    std::chrono::milliseconds reply_delay {0};
    std::chrono::milliseconds next_reply_delay {0};
    std::vector<uint16_t> silent_registers;

    // The request goes unanswered: all silent, or it touches a register chosen to be silent.
    bool silences(const rtu::Request& request) const;
    // The delay for the answer about to be sent; uses up the one-off delay.
    std::chrono::milliseconds take_delay();
    // Spoils a finished answer as chosen; appends what was done to answer_text.
    void spoil(std::vector<uint8_t>& answer, std::string& answer_text) const;
};
