// modbusPoll: the start steps and the endless status cycle.
#include "link/poller.h"

#include "catalog/monitor_format.h"
#include "catalog/value_encoding.h"

#include "base/diag.h"
#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "link/live_reads.h"
#include "link/modbus.h"
#include "link/no_answer_note.h"
#include "catalog/register_map.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Between two cycles at least this long while a request of another thread waits for the line
// (a command, a DownLoad), so that it takes the line before the next cycle's first request.
constexpr auto kLineShare = std::chrono::microseconds(300);
// Cycles start at most this often even "as fast as the line allows": a serial line at 115200 baud
// takes three times as long for a full cycle, but a pseudo-terminal without line timing would
// otherwise be polled thousands of times a second.
constexpr auto kFastestCycle = std::chrono::milliseconds(2);
constexpr auto kIdlePause = 1s;       // after a failed status read, or with the control page hidden
constexpr auto kExitGrace = 1s;       // how long process exit waits for the poller to park
constexpr auto kNoAnswerNoteAfter = 3s;  // a new connection without an answer this long is explained
constexpr int kMonitorSlots = 6;
constexpr uint16_t kCommunicationCommandChannel = 2;

// Thread control: start-over requests, process exit, progress counters.
struct Control {
    std::mutex mutex;
    std::condition_variable wake;
    bool started = false;
    bool start_over = false;
    bool exiting = false;
    bool parked = false;
    uint64_t starts = 0;
    uint64_t cycles = 0;
};

// The user's choices of sampling; any thread.
std::atomic<int> interval_ms {-1};  // -1: the connection's default
std::atomic<bool> single_reads {false};
Control& control()
{
    static auto* c = new Control;  // lives until the process is gone
    return *c;
}

bool should_leave(const Control& c) { return c.start_over || c.exiting; }

// True when the poller must leave what it is doing (a start-over is due or the process ends).
bool leaving()
{
    Control& c = control();
    std::lock_guard lock(c.mutex);
    return should_leave(c);
}

// Pauses; returns false when a start-over or process exit cut the pause short.
bool pause_until(std::chrono::steady_clock::time_point until)
{
    Control& c = control();
    std::unique_lock lock(c.mutex);
    return !c.wake.wait_until(lock, until, [&] { return should_leave(c); });
}
bool pause(std::chrono::milliseconds length) { return pause_until(std::chrono::steady_clock::now() + length); }

// Process exit: let the poller finish its exchange and park before globals are destroyed.
void park_poller_at_exit()
{
    Control& c = control();
    std::unique_lock lock(c.mutex);
    c.exiting = true;
    c.wake.notify_all();
    c.wake.wait_for(lock, kExitGrace, [&] { return c.parked; });
}

// What a cycle works with, copied under the shared-state lock.
struct CycleRefs {
    std::shared_ptr<ModbusConnection> link;
    uint8_t slave = 0;
    ZOLT_data data;
};
CycleRefs take_refs()
{
    std::lock_guard lock(shared_state_lock());
    return {client, Modbusini.InverterAddress, ZOLT_data_main};
}

void lamp(Lamp which, bool shown)
{
    if (PollerDisplayUse d; d)
        d->set_lamp(which, shown);
}
bool control_page_visible()
{
    PollerDisplayUse d;
    return d && d->control_page_visible();
}
bool samples_wanted()
{
    PollerDisplayUse d;
    return d && d->samples_wanted();
}
MonitorChoice monitor_choice(int slot)
{
    PollerDisplayUse d;
    return d ? d->monitor_choice(slot) : MonitorChoice{};
}

std::string empty_reply_text(uint16_t address)
{
    char text[40];
    std::snprintf(text, sizeof text, "0x%04X数据长度等于0", address);
    return text;
}

std::string value_list(const std::vector<uint16_t>& values)
{
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? " " : "") + std::to_string(values[i]);
    return text + "]";
}

// What the display shows of the drive, written only by the poller thread: the text of each
// monitor box (none: the box is blank), the fault code, whether the dials show a frequency, and
// whether everything is blanked.
struct ShownState {
    std::array<std::optional<std::string>, kMonitorSlots> texts;
    std::optional<uint16_t> fault_code;
    bool frequency_shown = false;
    bool unknown = false;
};
ShownState shown;

// The running frequency was not read this cycle: the dials and the readout show no value.
void frequency_unknown()
{
    if (!shown.frequency_shown)
        return;
    shown.frequency_shown = false;
    if (PollerDisplayUse d; d) {
        d->set_gauges_unknown();
        d->set_frequency_readout(std::nullopt);
    }
}

// The cycle's reads, kept from one cycle to the next (a value whose request is alike another's
// is proven by the cycle before). Made again when the wanted registers or the model change, and
// forgotten at every start.
struct LiveState {
    std::optional<LiveReads> reads;
    std::string model_name;
    bool single = false;
    std::optional<std::chrono::steady_clock::time_point> last_full_start;  // of the last full cycle
    bool tcp = false;  // that cycle's connection is Modbus TCP
    std::weak_ptr<ModbusConnection> link;  // the last cycle's connection
    bool link_lost = false;  // the last status read got no answer (a lost link was reported)
};
LiveState live;

// Nothing the display shows of the drive is live any more: run and fault lamps dark, gauges at
// rest, monitor boxes and fault code blank. The next good reads show everything again.
void show_unknown()
{
    if (shown.unknown)
        return;
    for (Lamp which : {Lamp::STOP, Lamp::RUN, Lamp::F_R, Lamp::ERR})
        lamp(which, false);
    if (PollerDisplayUse d; d) {
        d->set_gauges_unknown();
        d->set_frequency_readout(std::nullopt);
        d->set_fault_code(0);
        for (int slot = 0; slot < kMonitorSlots; ++slot)
            d->set_monitor_text(slot, std::string());
    }
    shown = ShownState {};
    shown.unknown = true;
}

void link_event(LinkEvent event, const std::string& text)
{
    if (PollerDisplayUse d; d)
        d->add_link_event(event, std::chrono::system_clock::now(), text);
}

// The link as the status reads find it: a change is an event for the recordings.
void note_link(bool answers)
{
    if (answers == !live.link_lost)
        return;
    live.link_lost = !answers;
    link_event(answers ? LinkEvent::Back : LinkEvent::Lost, answers ? "link back" : "link lost");
}

// What the poller says of the link beside its lamp, and which failure of the status read it has
// logged: a failure that repeats every cycle is logged once, not once a second.
struct LinkWatch {
    std::string note;             // as last posted
    std::string logged_failure;   // the status failure logged since the drive last answered
    std::chrono::steady_clock::time_point fresh_since;  // when the line was (re)opened
    bool answered = false;        // the drive answered since then
};
LinkWatch link_watch;

void post_link_note(const std::string& note)
{
    if (note == link_watch.note)
        return;
    link_watch.note = note;
    if (PollerDisplayUse d; d)
        d->set_link_note(note);
}

void fresh_line()
{
    link_watch.fresh_since = std::chrono::steady_clock::now();
    link_watch.answered = false;
}

void status_answered()
{
    link_watch.answered = true;
    link_watch.logged_failure.clear();
    post_link_note({});
}

// A failed status read of `slave`: says what the link is doing, and logs the failure when it is new.
void status_failed(const ModbusError& error, const ModbusConnection& link, uint8_t slave)
{
    if (!error.lost_line.empty()) {
        // The connection itself logs that its line broke and when it is back.
        fresh_line();
        link_watch.logged_failure.clear();
        post_link_note(reconnecting_note(error.lost_line));
        return;
    }
    if (error.text != link_watch.logged_failure) {
        Log(error.text);
        link_watch.logged_failure = error.text;
    }
    if (error.no_answer && !link_watch.answered
        && std::chrono::steady_clock::now() - link_watch.fresh_since >= kNoAnswerNoteAfter) {
        Modbusinis asked = link.settings();
        asked.InverterAddress = slave;
        post_link_note(no_answer_note(asked, link.line_name()));
    }
}

void start_steps()
{
    const CycleRefs refs = take_refs();
    fresh_line();
    link_watch.logged_failure.clear();
    post_link_note({});
    // A new connection: nothing shown or read so far belongs to its drive.
    live.reads.reset();
    live.last_full_start.reset();
    live.link_lost = false;
    shown.unknown = false;
    show_unknown();
    if (!refs.link || leaving())
        return;
    link_event(LinkEvent::Connected, "connected to " + refs.data.ZOLT_model_name + " at " + refs.link->settings().Address
                                         + (refs.link->is_tcp() ? " unit " : " slave ") + std::to_string(refs.slave));
    refs.link->write_register(refs.slave, refs.data.ZOLT_RUN_command_source, kCommunicationCommandChannel);
    if (leaving())
        return;
    refs.link->write_register(refs.slave, refs.data.ZOLT_Frequency_source, refs.data.ZOLT_Frequency_source_value);
}

// The registers a full cycle reads, in a fixed order: run status, fault code, running frequency,
// then the register of each slot whose chosen entry has one.
struct CyclePlan {
    std::vector<uint16_t> wanted;
    std::array<std::optional<size_t>, kMonitorSlots> slot_index;  // the slot's place in wanted
    std::array<const ZOLT_display*, kMonitorSlots> slot_entry {};
    std::array<std::optional<int>, kMonitorSlots> slot_position;  // the chosen entry
};

constexpr size_t kStatusIndex = 0, kFaultIndex = 1, kFrequencyIndex = 2;

CyclePlan plan_cycle(const CycleRefs& refs, bool with_monitors)
{
    CyclePlan plan;
    plan.wanted = {reg::RunStatus, reg::FaultCode, refs.data.ZOLT_RUN_HZ};
    if (!with_monitors)
        return plan;
    for (int slot = 0; slot < kMonitorSlots; ++slot) {
        const MonitorChoice choice = monitor_choice(slot);
        if (!choice.has_selector) {
            Log("指针为空", slot);
            continue;
        }
        if (!choice.position || *choice.position < 0
            || static_cast<size_t>(*choice.position) >= refs.data.ZOLT_display.size()) {
            Log("数据长度不匹配跳过");
            continue;
        }
        const ZOLT_display& entry = refs.data.ZOLT_display[static_cast<size_t>(*choice.position)];
        if (entry.Addr == 0)
            continue;
        plan.slot_index[size_t(slot)] = plan.wanted.size();
        plan.slot_entry[size_t(slot)] = &entry;
        plan.slot_position[size_t(slot)] = *choice.position;
        plan.wanted.push_back(entry.Addr);
    }
    return plan;
}


LiveReads& live_reads_for(const CycleRefs& refs, const CyclePlan& plan)
{
    const bool single = single_reads.load();
    if (!live.reads || live.reads->wanted() != plan.wanted || live.model_name != refs.data.ZOLT_model_name
        || live.single != single) {
        LiveReads reads(plan.wanted, readable_live_registers(refs.data), 125, single);
        if (live.reads && live.model_name == refs.data.ZOLT_model_name)
            reads.keep_words_of(*live.reads);
        live.reads.emplace(std::move(reads));
        live.model_name = refs.data.ZOLT_model_name;
        live.single = single;
    }
    return *live.reads;
}

// Logs a failed or empty read of one register; true when the register has a proven value.
bool usable(const LiveReads::Cycle& got, size_t index, uint16_t address)
{
    if (got.values[index])
        return true;
    if (got.errors[index]) {
        if (got.errors[index]->text == "empty answer")
            Log(empty_reply_text(address));
        else if (got.errors[index]->lost_line.empty())  // a broken line is logged by the connection
            Log(*got.errors[index]);
    }
    return false;
}

void show_monitor_slot(int slot, const ZOLT_display& entry, const std::optional<uint16_t>& value, PollSample& sample)
{
    std::optional<std::string>& box = shown.texts[static_cast<size_t>(slot)];
    std::string text;  // blank: the value is not known this cycle
    if (value) {
        const std::string number = format_monitor_value(*value, entry.style, entry.Signed);
        sample.monitors[static_cast<size_t>(slot)] = monitor_value(*value, entry.style, entry.Signed);
        text = entry.unit.empty() ? number : number + " " + entry.unit;
    }
    if (box == text)
        return;
    box = text;
    if (PollerDisplayUse d; d)
        d->set_monitor_text(slot, text);
}

void show_run_status(uint16_t run)
{
    lamp(Lamp::STOP, run == reg::RunStatusStopped);
    lamp(Lamp::RUN, run != reg::RunStatusStopped);
    lamp(Lamp::F_R, run != reg::RunStatusStopped && run != reg::RunStatusForward);
}

void show_fault_code(uint16_t code)
{
    if (code != 0) {
        lamp(Lamp::ERR, true);
        Log("0x8000错误代码为：", code);
    } else {
        lamp(Lamp::ERR, false);
    }
    if (shown.fault_code != code) {
        shown.fault_code = code;
        if (PollerDisplayUse d; d)
            d->set_fault_code(code);
    }
}

// Waits for the cycle's turn: the sampling interval after the last full cycle began, and, while
// a request of another thread waits for the line, the moment that lets it go first.
bool wait_for_turn(bool tcp)
{
    const auto now = std::chrono::steady_clock::now();
    auto due = now;
    if (const auto link = live.link.lock(); link && link->request_waiting())
        due += kLineShare;
    if (live.last_full_start)
        due = std::max(due, *live.last_full_start + std::max<std::chrono::milliseconds>(poll_interval(tcp), kFastestCycle));
    if (due <= now)
        return !leaving();
    return pause_until(due);
}

void cycle()
{
    if (!wait_for_turn(live.tcp))
        return;
    const auto started = std::chrono::steady_clock::now();
    const CycleRefs refs = take_refs();
    if (leaving())
        return;
    if (!refs.link) {
        Log(ModbusError {0, "No connection"});
        lamp(Lamp::COM, false);
        lamp(Lamp::Connect, false);
        show_unknown();
        pause(kIdlePause);
        return;
    }

    live.link = refs.link;
    const bool full = control_page_visible() || samples_wanted();
    const CyclePlan plan = plan_cycle(refs, full);
    LiveReads& reads = live_reads_for(refs, plan);

    // The run status alone first: it tells whether the drive answers at all, and with the
    // control page hidden it is all the cycle reads.
    const LiveReads::Cycle status = reads.read(*refs.link, refs.slave, kStatusIndex, kStatusIndex + 1);
    if (status.errors[kStatusIndex] && status.errors[kStatusIndex]->text != "empty answer") {
        status_failed(*status.errors[kStatusIndex], *refs.link, refs.slave);
        note_link(false);
        lamp(Lamp::COM, false);
        lamp(Lamp::Connect, false);
        show_unknown();
        pause(kIdlePause);
        return;
    }
    shown.unknown = false;
    note_link(true);
    status_answered();
    lamp(Lamp::COM, true);
    lamp(Lamp::Connect, true);
    if (status.errors[kStatusIndex]) {
        Log(empty_reply_text(reg::RunStatus));
        return;
    }
    if (status.values[kStatusIndex])
        show_run_status(*status.values[kStatusIndex]);
    const std::optional<uint16_t> run_status = status.values[kStatusIndex];

    if (!full) {
        frequency_unknown();  // the page shows old needles no more when it comes back
        pause(kIdlePause);
        return;
    }
    live.last_full_start = started;
    live.tcp = refs.link->is_tcp();
    PollSample sample;
    sample.time = std::chrono::system_clock::now();
    sample.run_status = run_status;
    const LiveReads::Cycle got = reads.read(*refs.link, refs.slave, kFaultIndex, plan.wanted.size());
    if (leaving())
        return;

    if (!usable(got, kFaultIndex, reg::FaultCode)) {
        frequency_unknown();
        return;
    }
    sample.fault_code = *got.values[kFaultIndex];
    show_fault_code(sample.fault_code);

    const uint16_t frequency_register = refs.data.ZOLT_RUN_HZ;
    if (!usable(got, kFrequencyIndex, frequency_register)) {
        frequency_unknown();
        return;
    }
    const uint16_t hz = *got.values[kFrequencyIndex];
    sample.frequency_hz = hz / 100.0;
    shown.frequency_shown = true;
    if (PollerDisplayUse d; d) {
        d->set_frequency_hz(sample.frequency_hz);
        d->set_frequency_readout(sample.frequency_hz);
    }
    // One read serves both dials: the speed dial shows the same register raw.
    Log(value_list({hz}));
    if (PollerDisplayUse d; d)
        d->set_speed_raw(static_cast<double>(hz));

    for (int slot = 0; slot < kMonitorSlots; ++slot) {
        const std::optional<size_t> index = plan.slot_index[size_t(slot)];
        if (!index)
            continue;
        sample.items[static_cast<size_t>(slot)] = plan.slot_position[size_t(slot)];
        const ZOLT_display& entry = *plan.slot_entry[size_t(slot)];
        if (!usable(got, *index, entry.Addr) && !got.unproven[*index])
            continue;  // a failed read leaves the box as it was
        show_monitor_slot(slot, entry, got.values[*index], sample);
    }
    if (PollerDisplayUse d; d)
        d->add_sample(sample);
}

} // namespace

void set_poll_interval(std::optional<std::chrono::milliseconds> interval)
{
    interval_ms = interval ? int(std::clamp<int64_t>(interval->count(), 0, 3600000)) : -1;
}

std::optional<std::chrono::milliseconds> poll_interval_choice()
{
    const int ms = interval_ms.load();
    return ms < 0 ? std::nullopt : std::optional(std::chrono::milliseconds(ms));
}

std::chrono::milliseconds poll_interval(bool tcp)
{
    return poll_interval_choice().value_or(tcp ? kTcpPollInterval : std::chrono::milliseconds(0));
}

void set_poll_single_reads(bool single) { single_reads = single; }
bool poll_single_reads() { return single_reads.load(); }

void modbusPoll()
{
    Control& c = control();
    for (;;) {
        {
            std::unique_lock lock(c.mutex);
            if (c.exiting) {
                c.parked = true;
                c.wake.notify_all();
                c.wake.wait(lock, [] { return false; });  // never leaves: the process is ending
            }
            if (c.start_over) {
                c.start_over = false;
                ++c.starts;
                lock.unlock();
                start_steps();
                continue;  // a start-over requested during the start steps runs them again
            }
        }
        cycle();
        std::lock_guard lock(c.mutex);
        ++c.cycles;
    }
}

void start_or_restart_poller()
{
    Control& c = control();
    std::lock_guard lock(c.mutex);
    c.start_over = true;
    if (c.started) {
        c.wake.notify_all();
        return;
    }
    c.started = true;
    std::atexit(park_poller_at_exit);
    std::thread(modbusPoll).detach();
}

PollerProgress poller_progress()
{
    Control& c = control();
    std::lock_guard lock(c.mutex);
    return {c.started, c.starts, c.cycles};
}
