/*
 * Models the motion of a simulated drive as a small state machine over a linear frequency ramp.
 * command and raise_fault change the mode, and advance moves the frequency towards target_hz by
 * the time passed since the last call. Callers advance to the present first, so that elapsed time
 * is counted under the old mode.
 */
#include "sim/drive_motion.h"

#include "catalog/register_map.h"

#include <algorithm>
#include <cmath>

DriveMotion::DriveMotion(Clock::time_point now) : powered_on_(now), last_(now) {}

double DriveMotion::setpoint_hz() const
{
    // The raw word is read as signed: 55536 is -10000, which gives -50 Hz.
    return double(int16_t(setpoint_)) / SetpointCountsPerHz;
}

double DriveMotion::target_hz() const
{
    // A drive never exceeds its maximum frequency, whatever the set-point asks for.
    const double limit = std::max(max_hz_, 0.0);
    switch (mode_) {
    // The direction multiplies a signed set-point, so a reverse run with a negative set-point
    // turns forward.
    case Mode::Run: return direction_ * std::clamp(setpoint_hz(), -limit, limit);
    case Mode::Jog: return direction_ * std::min(JogFrequencyHz, limit);
    default: return 0.0;
    }
}

bool DriveMotion::braking() const
{
    if (mode_ == Mode::Stopped || frequency_ == 0.0)
        return false;
    const double target = target_hz();
    // The second test catches reversals: from 20 to -30 Hz the magnitude grows, yet the motor must
    // first slow down.
    return std::abs(target) < std::abs(frequency_) || (target > 0) != (frequency_ > 0);
}

void DriveMotion::advance(Clock::time_point now)
{
    const double dt = std::chrono::duration<double>(now - last_).count();
    // Moved on even at standstill, or the first step after a start would include the time stood
    // still.
    last_ = now;
    if (dt <= 0 || mode_ == Mode::Stopped)
        return;
    run_seconds_ += dt;
    const double target = target_hz();
    // 50 Hz in 5 s is 10 Hz per second, so 0.1 s allows 1 Hz. Landing exactly on the target avoids
    // overshoot and lets the comparison with 0.0 below end a deceleration.
    const double step = MaxFrequencyHz / RampSeconds * dt;
    if (std::abs(target - frequency_) <= step)
        frequency_ = target;
    else
        frequency_ += target > frequency_ ? step : -step;
    if (mode_ == Mode::Decelerating && frequency_ == 0.0)
        mode_ = Mode::Stopped;
}

bool DriveMotion::command(uint16_t word)
{
    switch (word) {
    case cmd::RunForward:
    case cmd::RunReverse:
    case cmd::JogForward:
    case cmd::JogReverse:
        if (fault_ != 0)
            return true;  // a tripped drive ignores run commands until reset
        mode_ = (word == cmd::RunForward || word == cmd::RunReverse) ? Mode::Run : Mode::Jog;
        direction_ = (word == cmd::RunForward || word == cmd::JogForward) ? 1 : -1;
        return true;
    case cmd::Stop:
        if (mode_ != Mode::Stopped)
            mode_ = frequency_ == 0.0 ? Mode::Stopped : Mode::Decelerating;
        return true;
    case cmd::CoastStop:
        mode_ = Mode::Stopped;
        frequency_ = 0;
        return true;
    case cmd::FaultReset:
        fault_ = 0;
        return true;
    default:
        return false;
    }
}

void DriveMotion::raise_fault(uint16_t code)
{
    fault_ = code;
    // Code 0 only clears the fault and leaves the motion alone.
    if (code != 0) {  // a trip switches the output off: the motor coasts
        mode_ = Mode::Stopped;
        frequency_ = 0;
    }
}

uint16_t DriveMotion::run_status() const
{
    if (mode_ == Mode::Stopped)
        return reg::RunStatusStopped;
    // While running the direction is the one the drive turns in, or heads for at standstill.
    const double heading = frequency_ != 0.0 ? frequency_ : target_hz();
    return heading < 0 ? 2 : reg::RunStatusForward;
}

double DriveMotion::seconds_powered(Clock::time_point now) const
{
    return std::chrono::duration<double>(now - powered_on_).count();
}
