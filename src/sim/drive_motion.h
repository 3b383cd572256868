// What the simulated drive does with its command word and speed set-point: it ramps the
// output frequency towards the commanded one, reports run status and trips on faults.
#pragma once

#include <chrono>
#include <cstdint>

class DriveMotion {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr double MaxFrequencyHz = 50.0;    // the maximum frequency parameter as delivered
    static constexpr double SetpointCountsPerHz = 200.0;  // set-point 10000 = 50 Hz
    static constexpr double JogFrequencyHz = 5.0;
    static constexpr double RampSeconds = 5.0;        // 0 to 50 Hz, both ways

    explicit DriveMotion(Clock::time_point now);

    // Brings the ramp up to now. Every read and write calls this first.
    void advance(Clock::time_point now);

    // Command word 1..7; false for an unknown word.
    bool command(uint16_t word);
    void set_setpoint(uint16_t raw) { setpoint_ = raw; }
    // The drive's maximum frequency parameter, in Hz: no command drives the output beyond it.
    void set_max_frequency_hz(double hz) { max_hz_ = hz; }
    double max_frequency_hz() const { return max_hz_; }
    uint16_t setpoint() const { return setpoint_; }

    void raise_fault(uint16_t code);
    uint16_t fault_code() const { return fault_; }

    // Output frequency in Hz, negative while turning in reverse.
    double frequency_hz() const { return frequency_; }
    // Frequency the drive heads for in Hz (signed), 0 when stopped.
    double target_hz() const;
    // Frequency the set-point asks for in Hz (signed), whether running or not; the drive heads
    // for it only up to its maximum frequency.
    double setpoint_hz() const;
    bool running() const { return mode_ != Mode::Stopped; }
    // The drive is slowing the motor down (towards a lower speed or through standstill to the
    // other direction): the motor feeds energy back and the torque is negative.
    bool braking() const;
    // Run status register: 1 forward, 2 reverse, 3 stopped.
    uint16_t run_status() const;
    double seconds_powered(Clock::time_point now) const;
    double seconds_running() const { return run_seconds_; }

private:
    enum class Mode { Stopped, Run, Jog, Decelerating };
    Mode mode_ = Mode::Stopped;
    int direction_ = 1;  // of the run or jog command: +1 forward, -1 reverse
    uint16_t setpoint_ = 0;
    double max_hz_ = MaxFrequencyHz;
    uint16_t fault_ = 0;
    double frequency_ = 0;
    double run_seconds_ = 0;
    Clock::time_point powered_on_;
    Clock::time_point last_;
};
