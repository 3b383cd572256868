// What the control page says beside its command buttons about the writes it sent: a write the
// drive did not answer, a write it refused, or a run command the drive does not carry out
// because it reports a fault. Plain C++: the page shows text() in red and tip() as its tooltip.
#pragma once

#include "link/command_sender.h"

#include <cstdint>
#include <string>

class CommandRemark {
public:
    // A write of the page ended; `fault_code` is the drive's fault code as last read (0: none).
    // A confirmed command clears what was said; a confirmed set-point clears only what was said
    // of a set-point. A run or jog command the drive took while it reports a fault is named
    // with the fault and with RESET, which clears it.
    void write_ended(const DriveWriteOutcome& outcome, uint16_t fault_code);
    // An exchange with the drive succeeded after the remark was made: a write that got no answer
    // is not the state of the link any more. A refusal stands until a later write is confirmed.
    void drive_answered();
    // The drive's fault code was read: a run command's fault remark goes when the fault does.
    void fault_code_read(uint16_t code);
    // A new connection (the port settings applied): nothing said of the old one stands.
    void new_connection();

    const std::string& text() const { return text_; }
    const std::string& tip() const { return tip_; }

private:
    enum class Kind { None, NoAnswer, Refused, Fault };
    void say(Kind kind, std::string text, std::string tip, bool setpoint);
    void clear();

    Kind kind_ = Kind::None;
    bool from_setpoint_ = false;
    std::string text_;
    std::string tip_;
};

// True for the command words that start the motor (run and jog, either direction).
bool starts_the_motor(uint16_t address, uint16_t word);
