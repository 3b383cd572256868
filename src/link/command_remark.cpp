/*
 * Holds one remark at a time; each new one replaces the last, and its kind decides which later
 * event may clear it.
 */
#include "link/command_remark.h"

#include "catalog/register_map.h"

#include <utility>

bool starts_the_motor(uint16_t address, uint16_t word)
{
    return address == reg::Command
        && (word == cmd::RunForward || word == cmd::RunReverse || word == cmd::JogForward || word == cmd::JogReverse);
}

void CommandRemark::say(Kind kind, std::string text, std::string tip, bool setpoint)
{
    kind_ = kind;
    text_ = std::move(text);
    tip_ = std::move(tip);
    from_setpoint_ = setpoint;
}

void CommandRemark::write_ended(const DriveWriteOutcome& outcome, uint16_t fault_code)
{
    const DriveWrite& write = outcome.write;
    const bool setpoint = write.address == reg::SpeedSetpoint;
    // An exception code means the drive did answer and refused, so drive_answered leaves that
    // remark standing.
    if (!outcome.confirmed()) {
        say(outcome.error->exception ? Kind::Refused : Kind::NoAnswer, write.what + " not confirmed by the drive",
            outcome.error->message(), setpoint);
        return;
    }
    // Tested only for confirmed writes: the drive echoes the command yet stays still.
    if (fault_code != 0 && starts_the_motor(write.address, write.value)) {
        say(Kind::Fault,
            write.what + ": the drive reports fault " + std::to_string(fault_code)
                + " and does not run. RESET clears the fault.",
            "The drive took the command but runs only once its fault is reset", false);
        return;
    }
    // A confirmed set-point says nothing about an earlier command, so it clears only a remark made
    // for a set-point.
    if (!setpoint || from_setpoint_)
        clear();
}

void CommandRemark::drive_answered()
{
    if (kind_ == Kind::NoAnswer)
        clear();
}

void CommandRemark::fault_code_read(uint16_t code)
{
    // Another nonzero code leaves the remark, and the code it names, unchanged.
    if (kind_ == Kind::Fault && code == 0)
        clear();
}

void CommandRemark::new_connection() { clear(); }

void CommandRemark::clear() { say(Kind::None, {}, {}, false); }
