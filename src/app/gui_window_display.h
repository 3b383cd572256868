// The window's side of the poller's display interface.
//
// Changes are posted to the window thread (queued, never waited for). Questions are answered
// from a snapshot that the window thread keeps current whenever the control page is shown or
// hidden and whenever a monitor selector's choice changes; the poller reads the snapshot
// without waiting for the window thread and without any lock, so it can never deadlock
// against it, also not while the application shuts down.
#pragma once

#include "link/poller_display.h"

#include <QObject>

#include <array>
#include <atomic>

class WindowDisplay : public PollerDisplay {
public:
    // context: an object living on the window thread that receives the queued calls.
    explicit WindowDisplay(QObject* context);

    void set_lamp(Lamp lamp, bool shown) override;
    void set_frequency_hz(double hz) override;
    void set_speed_raw(double raw) override;
    void set_gauges_unknown() override;
    void set_monitor_text(int slot, const std::string& text) override;
    void set_fault_code(uint16_t code) override;
    void set_frequency_readout(std::optional<double> hz) override;
    void set_link_note(const std::string& text) override;
    bool control_page_visible() override;
    MonitorChoice monitor_choice(int slot) override;
    void add_sample(const PollSample& sample) override;
    void add_link_event(LinkEvent event, std::chrono::system_clock::time_point time, const std::string& text) override;
    bool samples_wanted() override;

    // Window thread: takes the page visibility and the selectors' choices as they are now.
    void refresh_snapshot();

private:
    static constexpr int kNoSelector = -2;
    static constexpr int kNothingChosen = -1;
    QObject* context_;
    std::atomic<bool> control_visible_ {false};
    std::atomic<bool> trend_visible_ {false};
    std::array<std::atomic<int>, 6> choice_;
};

// Window thread, once the main window exists: creates the display, keeps its snapshot
// current and hands it to the poller.
void install_window_display();
// The installed display (nullptr before install_window_display).
WindowDisplay* window_display();
