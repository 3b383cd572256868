// What the control page says of its writes, step by step: when a remark appears, what it says,
// and which later event makes it go.
#include "catalog/register_map.h"
#include "link/command_remark.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Plays short scripts of events to a CommandRemark, with no drive or connection behind it, and
// checks the whole text after each event. Small factories build the events: a made-up write
// outcome with a fault code, an answer from the drive, a new connection, or a freshly read fault
// code. The steps of a case share one remark, so their order matters: a later step checks what the
// earlier ones left standing.
enum class Ends { Confirmed, NoAnswer, Refused };

DriveWriteOutcome outcome(const char* what, uint16_t address, uint16_t value, Ends ends)
{
    DriveWriteOutcome o;
    o.write.what = what;
    o.write.address = address;
    o.write.value = value;
    // A confirmed outcome leaves the error empty. The other two set exactly one flag each, so the
    // same word can fail by silence or by the drive's exception.
    if (ends != Ends::Confirmed) {
        ModbusError error;
        error.no_answer = ends == Ends::NoAnswer;
        error.exception = ends == Ends::Refused;
        error.text = ends == Ends::NoAnswer ? "Connection timed out" : "Illegal data value";
        o.error = error;
    }
    return o;
}

struct Step {
    std::function<void(CommandRemark&)> event;
    const char* shown;  // the whole remark after the event
};

auto write(const char* what, uint16_t address, uint16_t value, Ends ends, uint16_t fault = 0)
{
    // Captures by value because the event runs later from the case table, when these arguments are
    // gone.
    return [=](CommandRemark& r) { r.write_ended(outcome(what, address, value, ends), fault); };
}
auto stop(Ends ends) { return write("STOP", reg::Command, cmd::Stop, ends); }
auto setpoint(Ends ends) { return write("Speed set-point", reg::SpeedSetpoint, 200, ends); }
void answered(CommandRemark& r) { r.drive_answered(); }
void applied(CommandRemark& r) { r.new_connection(); }
auto fault_read(uint16_t code) { return [=](CommandRemark& r) { r.fault_code_read(code); }; }

struct Case {
    const char* name;
    std::vector<Step> steps;
};

TEST(CommandRemark, SaysWhatTheDriveDidWithTheWritesUntilItIsNoLongerSo)
{
    const char* const kStopUnconfirmed = "STOP not confirmed by the drive";
    const char* const kRunFaulted = "RUN FWD: the drive reports fault 14 and does not run. RESET clears the fault.";
    // The way a remark ends depends on its cause. A STOP lost to silence goes with the next
    // answer; a refused one outlasts answers. RUN FWD confirmed with fault 14 still gets a remark,
    // which stays when 14 is read again and goes when 0 is read.
    const Case cases[] = {
        {"an unanswered STOP goes once the drive answers again",
         {{stop(Ends::NoAnswer), kStopUnconfirmed}, {answered, ""}}},
        {"a refused STOP stays while the drive answers, until a command is confirmed",
         {{stop(Ends::Refused), kStopUnconfirmed}, {answered, kStopUnconfirmed},
          {stop(Ends::Confirmed), ""}}},
        {"Apply clears it",
         {{stop(Ends::Refused), kStopUnconfirmed}, {applied, ""}}},
        {"a confirmed set-point leaves a command's remark",
         {{stop(Ends::NoAnswer), kStopUnconfirmed}, {setpoint(Ends::Confirmed), kStopUnconfirmed}}},
        {"a confirmed set-point clears a set-point's remark",
         {{setpoint(Ends::Refused), "Speed set-point not confirmed by the drive"}, {setpoint(Ends::Confirmed), ""}}},
        {"RUN on a faulted drive names the fault and RESET, until the fault is gone",
         {{write("RUN FWD", reg::Command, cmd::RunForward, Ends::Confirmed, 14), kRunFaulted},
          {answered, kRunFaulted}, {fault_read(14), kRunFaulted}, {fault_read(0), ""}}},
        {"jog too; RESET confirmed clears it",
         {{write("JOG REV", reg::Command, cmd::JogReverse, Ends::Confirmed, 3),
           "JOG REV: the drive reports fault 3 and does not run. RESET clears the fault."},
          {write("RESET", reg::Command, cmd::FaultReset, Ends::Confirmed, 3), ""}}},
        {"STOP on a faulted drive says nothing",
         {{write("STOP", reg::Command, cmd::Stop, Ends::Confirmed, 14), ""}}},
        {"RUN without a fault says nothing",
         {{stop(Ends::NoAnswer), kStopUnconfirmed}, {write("RUN FWD", reg::Command, cmd::RunForward, Ends::Confirmed), ""}}},
    };
    for (const Case& c : cases) {
        CommandRemark remark;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            c.steps[i].event(remark);
            EXPECT_EQ(remark.text(), c.steps[i].shown) << c.name << ", step " << i + 1;
            // The tip must come and go with the text: both empty or both filled.
            EXPECT_EQ(remark.tip().empty(), remark.text().empty()) << c.name << ", step " << i + 1;
        }
    }
}

} // namespace
