// modbusPoll: the start steps and the endless status cycle.
#include "link/poller.h"

#include "catalog/value_encoding.h"

#include "app/diag.h"
#include "app/shared_state.h"
#include "catalog/model_registry.h"
#include "link/modbus.h"
#include "catalog/register_map.h"

#include <array>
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

constexpr auto kCyclePause = 10ms;
constexpr auto kIdlePause = 1s;       // after a failed status read, or with the control page hidden
constexpr auto kExitGrace = 1s;       // how long process exit waits for the poller to park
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
bool pause(std::chrono::milliseconds length)
{
    Control& c = control();
    std::unique_lock lock(c.mutex);
    return !c.wake.wait_for(lock, length, [&] { return should_leave(c); });
}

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
void gauges(double hz, double raw)
{
    if (PollerDisplayUse d; d) {
        d->set_frequency_hz(hz);
        d->set_speed_raw(raw);
    }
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

ReadResult read_one(const CycleRefs& refs, uint16_t address)
{
    if (!refs.link)
        return {{}, ModbusError{0, "No connection"}};
    return refs.link->read_registers(refs.slave, address, 1);
}

std::string empty_reply_text(uint16_t address)
{
    char text[40];
    std::snprintf(text, sizeof text, "0x%04X数据长度等于0", address);
    return text;
}

// One item of the cycle: its register's value, or nothing when the poller is leaving, the read
// failed or the answer held no value (both logged).
std::optional<uint16_t> read_item(const CycleRefs& refs, uint16_t address)
{
    if (leaving())
        return std::nullopt;
    const ReadResult reply = read_one(refs, address);
    if (!reply.ok()) {
        Log(*reply.error);
        return std::nullopt;
    }
    if (reply.values.empty()) {
        Log(empty_reply_text(address));
        return std::nullopt;
    }
    return reply.values.front();
}

std::string value_list(const std::vector<uint16_t>& values)
{
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? " " : "") + std::to_string(values[i]);
    return text + "]";
}

// What the display shows of the drive, written only by the poller thread: the text of each
// monitor box (none: the box is blank), the fault code, and whether everything is blanked.
struct ShownState {
    std::array<std::optional<std::string>, kMonitorSlots> texts;
    std::optional<uint16_t> fault_code;
    bool unknown = false;
};
ShownState shown;

// Nothing the display shows of the drive is live any more: run and fault lamps dark, gauges at
// rest, monitor boxes and fault code blank. The next good reads show everything again.
void show_unknown()
{
    if (shown.unknown)
        return;
    for (Lamp which : {Lamp::STOP, Lamp::RUN, Lamp::F_R, Lamp::ERR})
        lamp(which, false);
    gauges(0, 0);
    if (PollerDisplayUse d; d) {
        d->set_frequency_readout(std::nullopt);
        d->set_fault_code(0);
        for (int slot = 0; slot < kMonitorSlots; ++slot)
            d->set_monitor_text(slot, std::string());
    }
    shown = ShownState {};
    shown.unknown = true;
}

void start_steps()
{
    const CycleRefs refs = take_refs();
    // A new connection: nothing shown so far belongs to its drive.
    shown.unknown = false;
    show_unknown();
    if (!refs.link || leaving())
        return;
    refs.link->write_register(refs.slave, refs.data.ZOLT_RUN_command_source, kCommunicationCommandChannel);
    if (leaving())
        return;
    refs.link->write_register(refs.slave, refs.data.ZOLT_Frequency_source, refs.data.ZOLT_Frequency_source_value);
}

void update_monitor_slot(const CycleRefs& refs, int slot, PollSample& sample)
{
    const MonitorChoice choice = monitor_choice(slot);
    if (!choice.has_selector) {
        Log("指针为空", slot);
        return;
    }
    if (!choice.position || *choice.position < 0
        || static_cast<size_t>(*choice.position) >= refs.data.ZOLT_display.size()) {
        Log("数据长度不匹配跳过");
        return;
    }
    const ZOLT_display& entry = refs.data.ZOLT_display[static_cast<size_t>(*choice.position)];
    if (entry.Addr == 0)
        return;
    const std::optional<uint16_t> read = read_item(refs, entry.Addr);
    if (!read)
        return;
    const uint16_t value = *read;
    const std::string number = format_monitor_value(value, entry.style, entry.Signed);
    // The sample holds the value as the box shows it, scaled by the entry's style.
    sample.items[static_cast<size_t>(slot)] = *choice.position;
    sample.monitors[static_cast<size_t>(slot)] = monitor_value(value, entry.style, entry.Signed);
    const std::string text = entry.unit.empty() ? number : number + " " + entry.unit;
    std::optional<std::string>& box = shown.texts[static_cast<size_t>(slot)];
    if (box == text)
        return;
    box = text;
    if (PollerDisplayUse d; d)
        d->set_monitor_text(slot, text);
}

void cycle()
{
    if (!pause(kCyclePause))
        return;
    const CycleRefs refs = take_refs();
    if (leaving())
        return;

    const ReadResult status = read_one(refs, reg::RunStatus);
    if (!status.ok()) {
        Log(*status.error);
        lamp(Lamp::COM, false);
        lamp(Lamp::Connect, false);
        show_unknown();
        pause(kIdlePause);
        return;
    }
    shown.unknown = false;
    lamp(Lamp::COM, true);
    lamp(Lamp::Connect, true);
    if (status.values.empty()) {
        Log(empty_reply_text(reg::RunStatus));
        return;
    }
    const uint16_t run = status.values.front();
    lamp(Lamp::STOP, run == reg::RunStatusStopped);
    lamp(Lamp::RUN, run != reg::RunStatusStopped);
    lamp(Lamp::F_R, run != reg::RunStatusStopped && run != reg::RunStatusForward);

    if (!control_page_visible() && !samples_wanted()) {
        pause(kIdlePause);
        return;
    }
    PollSample sample;
    sample.time = std::chrono::system_clock::now();

    const std::optional<uint16_t> fault = read_item(refs, reg::FaultCode);
    if (!fault)
        return;
    const uint16_t code = *fault;
    sample.fault_code = code;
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

    const uint16_t frequency_register = refs.data.ZOLT_RUN_HZ;
    const std::optional<uint16_t> hz = read_item(refs, frequency_register);
    if (!hz)
        return;
    sample.frequency_hz = *hz / 100.0;
    if (PollerDisplayUse d; d) {
        d->set_frequency_hz(sample.frequency_hz);
        d->set_frequency_readout(sample.frequency_hz);
    }

    const std::optional<uint16_t> speed = read_item(refs, frequency_register);
    if (!speed)
        return;
    Log(value_list({*speed}));
    if (PollerDisplayUse d; d)
        d->set_speed_raw(static_cast<double>(*speed));

    for (int slot = 0; slot < kMonitorSlots; ++slot) {
        if (leaving())
            return;
        update_monitor_slot(refs, slot, sample);
    }
    if (PollerDisplayUse d; d)
        d->add_sample(sample);
}

} // namespace

std::string format_monitor_value(uint16_t value, std::string_view style, bool is_signed)
{
    // As many decimals as the style has, the last one rounded to nearest.
    const int decimals = shown_decimals(style);
    char text[32];
    if (decimals > 0)
        std::snprintf(text, sizeof text, "%0.*f", decimals, monitor_value(value, style, is_signed));
    else
        std::snprintf(text, sizeof text, "%d", is_signed ? int(int16_t(value)) : int(value));
    return text;
}

double monitor_value(uint16_t value, std::string_view style, bool is_signed)
{
    const double number = is_signed ? double(int16_t(value)) : double(value);
    return number / std::pow(10.0, shown_decimals(style));
}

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
