// A PollerDisplay that records what the poller shows and answers its questions from
// settings the test makes.
#pragma once

#include "link/poller_display.h"

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Keeps two directions of traffic behind one mutex: the overridden setters store what is pushed to
// them, and the overridden queries hand back what show_control_page, choose and want_samples
// stored. Lamps, frequency and speed keep just the latest value, while texts, readouts, fault
// codes, notes and samples grow into histories in call order. Methods that touch this state take
// the lock themselves and the getters return copies, so a test thread can look while another
// thread is still posting. Nothing signals a change, so a test that waits for one has to ask the
// getters repeatedly.
class RecorderDisplay : public PollerDisplay {
public:
    void set_lamp(Lamp lamp, bool shown) override
    {
        std::lock_guard lock(mutex_);
        // The map holds the last state per lamp, but the event list gets an entry for each call,
        // even one that changes nothing: RUN shown twice leaves "lamp RUN on" there twice.
        lamps_[lamp] = shown;
        events_.push_back(std::string("lamp ") + lamp_name(lamp) + (shown ? " on" : " off"));
    }
    void set_frequency_hz(double hz) override
    {
        std::lock_guard lock(mutex_);
        hz_ = hz;
    }
    void set_frequency_readout(std::optional<double> hz) override
    {
        std::lock_guard lock(mutex_);
        // Kept apart from hz_: a readout does not move hz(), and set_frequency_hz adds nothing
        // here.
        readouts_.push_back(hz);
    }
    void set_speed_raw(double raw) override
    {
        std::lock_guard lock(mutex_);
        speed_ = raw;
    }
    // The dials show no value: hz() and speed() are none until the next value.
    void set_gauges_unknown() override
    {
        std::lock_guard lock(mutex_);
        hz_.reset();
        speed_.reset();
        // Shares the list with the lamp changes, so a test can check in which order the two came.
        events_.push_back("gauges unknown");
    }
    void set_monitor_text(int slot, const std::string& text) override
    {
        std::lock_guard lock(mutex_);
        // The slot must be 0 to 5, since the array has six entries and its operator[] does not
        // check the index.
        texts_[static_cast<size_t>(slot)].push_back(text);
    }
    void set_fault_code(uint16_t code) override
    {
        std::lock_guard lock(mutex_);
        fault_codes_.push_back(code);
    }
    void set_link_note(const std::string& note) override
    {
        std::lock_guard lock(mutex_);
        notes_.push_back(note);
    }
    bool control_page_visible() override
    {
        std::lock_guard lock(mutex_);
        return page_visible_;
    }
    MonitorChoice monitor_choice(int slot) override
    {
        std::lock_guard lock(mutex_);
        return choices_[static_cast<size_t>(slot)];
    }

    void add_sample(const PollSample& sample) override
    {
        std::lock_guard lock(mutex_);
        samples_.push_back(sample);
    }
    bool samples_wanted() override
    {
        std::lock_guard lock(mutex_);
        return samples_wanted_;
    }

    // Test side.
    void want_samples(bool wanted)
    {
        std::lock_guard lock(mutex_);
        samples_wanted_ = wanted;
    }
    std::vector<PollSample> samples() const
    {
        std::lock_guard lock(mutex_);
        // The copy is made before the guard unlocks, so the caller can walk it while add_sample
        // goes on appending.
        return samples_;
    }
    void clear_samples()
    {
        std::lock_guard lock(mutex_);
        samples_.clear();
    }
    void show_control_page(bool visible)
    {
        std::lock_guard lock(mutex_);
        page_visible_ = visible;
    }
    void choose(int slot, std::optional<int> position, bool has_selector = true)
    {
        std::lock_guard lock(mutex_);
        // The two parts are stored as given and not matched against each other, so a test can also
        // pose a selector with no position.
        choices_[static_cast<size_t>(slot)] = MonitorChoice{has_selector, position};
    }
    std::optional<bool> lamp(Lamp which) const
    {
        std::lock_guard lock(mutex_);
        auto it = lamps_.find(which);
        // None means the lamp was never set, which is not the same as off: a comparison with false
        // fails until set_lamp has been called with false.
        return it == lamps_.end() ? std::nullopt : std::optional<bool>(it->second);
    }
    std::optional<double> hz() const
    {
        std::lock_guard lock(mutex_);
        return hz_;
    }
    // Every running frequency the readout was given, none for a blank readout.
    std::vector<std::optional<double>> readouts() const
    {
        std::lock_guard lock(mutex_);
        return readouts_;
    }
    std::optional<double> speed() const
    {
        std::lock_guard lock(mutex_);
        return speed_;
    }
    std::vector<std::string> texts(int slot) const
    {
        std::lock_guard lock(mutex_);
        return texts_[static_cast<size_t>(slot)];
    }
    std::vector<uint16_t> fault_codes() const
    {
        std::lock_guard lock(mutex_);
        return fault_codes_;
    }
    // The note beside the link lamp as last posted ("" before any).
    std::string link_note() const
    {
        std::lock_guard lock(mutex_);
        return notes_.empty() ? std::string() : notes_.back();
    }
    std::vector<std::string> link_notes() const
    {
        std::lock_guard lock(mutex_);
        return notes_;
    }
    std::vector<std::string> events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }

    static const char* lamp_name(Lamp lamp)
    {
        // Without a default label a compiler can warn when a Lamp is added but not named here.
        switch (lamp) {
        case Lamp::STOP: return "STOP";
        case Lamp::RUN: return "RUN";
        case Lamp::F_R: return "F_R";
        case Lamp::ERR: return "ERR";
        case Lamp::COM: return "COM";
        case Lamp::Connect: return "Connect";
        }
        return "?";
    }

private:
    // Mutable because the const getters lock it too. It is not recursive, so a method holding it
    // must not call another one that locks.
    mutable std::mutex mutex_;
    std::map<Lamp, bool> lamps_;
    std::optional<double> hz_;
    std::vector<std::optional<double>> readouts_;
    std::optional<double> speed_;
    std::array<std::vector<std::string>, 6> texts_;
    std::vector<std::string> events_;
    std::vector<uint16_t> fault_codes_;
    std::vector<std::string> notes_;
    bool page_visible_ = true;
    bool samples_wanted_ = false;
    std::vector<PollSample> samples_;
    std::array<MonitorChoice, 6> choices_{};
};
