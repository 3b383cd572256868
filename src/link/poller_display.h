// What the status poller shows, and what it asks, through the window.
// The window implements it with queued calls to the window thread; tests with a recorder.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

enum class Lamp { STOP, RUN, F_R, ERR, COM, Connect };

// The selector state of one monitor slot.
struct MonitorChoice {
    bool has_selector = false;         // false: the slot's selector does not exist
    std::optional<int> position;       // chosen item index; none when nothing is chosen
};

// What one full poll cycle read: the running frequency and, per monitor slot, the chosen item
// and its value as the slot's box shows it (none where the slot read nothing).
struct PollSample {
    std::chrono::system_clock::time_point time;
    double frequency_hz = 0;
    std::array<std::optional<int>, 6> items;        // chosen item index per slot
    std::array<std::optional<double>, 6> monitors;  // value per slot
    uint16_t fault_code = 0;                        // the drive's fault code this cycle (0: none)
    std::optional<uint16_t> run_status;             // the run status word this cycle, when proven
};

// What happened to the link, for recordings.
enum class LinkEvent {
    Connected,  // a new connection (the first, or after an apply): the text names the drive
    Lost,       // the drive stopped answering
    Back,       // it answers again
};

class PollerDisplay {
public:
    virtual ~PollerDisplay() = default;
    // Posted without waiting, in the order the poller makes them.
    virtual void set_lamp(Lamp lamp, bool shown) = 0;
    virtual void set_frequency_hz(double hz) = 0;        // canvas_Hz
    virtual void set_speed_raw(double raw) = 0;          // canvas_Speed
    // The running frequency is not known (no answer, a read that failed or is not proven, or a
    // cycle that did not read it): the dials show no needle rather than one standing at 0.
    virtual void set_gauges_unknown() {}
    virtual void set_monitor_text(int slot, const std::string& text) = 0;  // slot 0..5; "" blanks the box
    // The drive's fault code as last read (0: no fault); posted when it changes.
    virtual void set_fault_code(uint16_t) {}
    // The running frequency in Hz as read for the readout beside the frequency gauge; none while
    // the drive does not answer (the readout is blank, the needle at rest).
    virtual void set_frequency_readout(std::optional<double>) {}
    // What the link is doing when the drive does not answer, beside the link lamp: "reconnecting
    // to tcp://…", or what was tried and what to check when a new connection got no answer.
    // "" while the drive answers. Posted when it changes.
    virtual void set_link_note(const std::string&) {}
    // Asked of the window thread; the poller waits for the answer holding no lock.
    virtual bool control_page_visible() = 0;
    virtual MonitorChoice monitor_choice(int slot) = 0;
    // Sample sink: posted after every full cycle, from the values the cycle read anyway.
    virtual void add_sample(const PollSample&) {}
    // Posted when the link changes, with the time and a text for the recording's event column.
    virtual void add_link_event(LinkEvent, std::chrono::system_clock::time_point, const std::string&) {}
    // True while someone records samples: the full cycle then runs also with the control page hidden.
    virtual bool samples_wanted() { return false; }
};

// The display the poller talks to; nullptr (the default) shows nothing and answers
// "not visible" / "no selector". When it replaces a display it returns only after the
// poller's calls on the old one have finished, so the old one may then be destroyed; replace
// a display from a thread the poller does not wait for (setting the first one never waits).
void set_poller_display(PollerDisplay* display);
