#include "sim/drive_simulator.h"

#include "base/diag.h"
#include "catalog/model_registry.h"
#include "sim/drive_registers.h"
#include "sim/fault_injection.h"
#include "modbus/mbap_frame.h"
#include "modbus/rtu_frame.h"
#include "sim/sim_pty.h"
#include "sim/sim_tcp.h"
#include "sim/wire_timing.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <variant>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string hex4(uint16_t v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%04X", v);
    return buf;
}

// What to send for one request, decided under the simulator's lock and sent outside it.
struct Reply {
    std::vector<uint8_t> bytes;  // empty: no answer
    std::chrono::milliseconds delay {0};
};

} // namespace

struct DriveSimulator::Impl {
    SimulatorOptions options;
    const ZOLT_data* model = nullptr;

    mutable std::mutex mutex;  // guards the drives' registers, faults, log
    // One drive per slave address served, in the options' order.
    struct SlaveDrive {
        int slave = 0;
        std::unique_ptr<DriveRegisters> registers;
    };
    std::vector<SlaveDrive> drives;
    bool logging = true;  // off while the drives after the first carry out a broadcast
    FaultInjection faults;
    std::deque<SimRequest> log;    // the latest options.request_log_limit requests
    uint64_t received = 0;

    SimPty pty;  // used by the serving thread only while it runs
    SimTcp tcp;  // instead of pty when options.tcp is set
    std::string path;
    std::thread thread;
    std::atomic<bool> running {false};
    std::mutex wake_mutex;
    std::condition_variable wake;
    bool stop_requested = false;   // guarded by wake_mutex

    int bits_per_char() const { return wire::bits_per_char(options.data_bits, options.parity, options.stop_bits); }
    // End of a frame: 3.5 characters of silence on a real line; on a pseudo-terminal a frame
    // arrives in one piece, so a floor keeps slow scheduling from splitting one.
    std::chrono::milliseconds silence() const
    {
        const auto t = wire::char_time(3.5, options.baud, bits_per_char());
        return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(t) + 1ms, 20ms);
    }

    bool sleep_unless_stopped(Clock::duration d) { return sleep_until_unless_stopped(Clock::now() + d); }
    bool sleep_until_unless_stopped(Clock::time_point t)
    {
        std::unique_lock lock(wake_mutex);
        return !wake.wait_until(lock, t, [&] { return stop_requested; });
    }
    bool stop_wanted()
    {
        std::lock_guard lock(wake_mutex);
        return stop_requested;
    }

    // The registers of the drive at this slave address; none when it is not served.
    DriveRegisters* drive(int slave) const
    {
        for (const SlaveDrive& d : drives)
            if (d.slave == slave)
                return d.registers.get();
        return nullptr;
    }

    void record(SimRequest entry)
    {
        if (!logging)
            return;
        if (options.trace)
            Trace("slave", int(entry.slave), "function", int(entry.function), "address", hex4(entry.address),
                  entry.function == rtu::WriteSingleRegister ? "value" : "quantity", int(entry.value_or_quantity),
                  "->", entry.answer);
        ++received;
        if (options.request_log_limit == 0)
            return;
        if (log.size() >= options.request_log_limit)
            log.pop_front();
        log.push_back(std::move(entry));
    }

    Reply handle(std::span<const uint8_t> frame);
    // One request as the drive with these registers sees it (none: no drive at its address).
    Reply handle_for(DriveRegisters* registers, const rtu::Request& rq, std::span<const uint8_t> frame);
    // Waits until the answer to a request of request_bytes that came at `arrived` is due (on a
    // line, its time counts from its arrival, not from when it was handled); false when stopped
    // meanwhile.
    bool wait_to_answer(size_t request_bytes, const Reply& reply, Clock::time_point arrived);
    void serve();
    void serve_tcp();
    void drop_garbage(std::vector<uint8_t>& garbage);
};

Reply DriveSimulator::Impl::handle(std::span<const uint8_t> frame)
{
    const rtu::Request rq = rtu::decode(frame);
    std::lock_guard lock(mutex);
    if (rq.slave != 0)
        return handle_for(drive(rq.slave), rq, frame);
    // A broadcast is carried out by every drive on the line; the log shows it once.
    logging = false;
    for (size_t i = 1; i < drives.size(); ++i)
        handle_for(drives[i].registers.get(), rq, frame);
    logging = true;
    return handle_for(drives.front().registers.get(), rq, frame);
}

Reply DriveSimulator::Impl::handle_for(DriveRegisters* registers, const rtu::Request& rq,
                                       std::span<const uint8_t> frame)
{
    SimRequest entry {rq.slave, rq.function, rq.address, rq.value_or_quantity, "ok"};
    const auto now = Clock::now();
    const bool broadcast = rq.slave == 0;
    if (!registers) {
        entry.answer = "other slave";
        record(std::move(entry));
        return {};
    }
    if (faults.silences(rq)) {
        entry.answer = "silent";
        record(std::move(entry));
        return {};
    }
    std::vector<uint8_t> answer;
    auto fail = [&](uint8_t code) {
        answer = rtu::exception_answer(rq.slave, rq.function, code);
        entry.answer = "exception " + std::to_string(code);
    };
    if (faults.exception) {
        fail(*faults.exception);
    } else if (rq.function == rtu::ReadHoldingRegisters && frame.size() == 8) {
        auto result = registers->read(rq.address, rq.value_or_quantity, now);
        if (auto* values = std::get_if<std::vector<uint16_t>>(&result))
            answer = rtu::read_answer(rq.slave, *values);
        else
            fail(std::get<uint8_t>(result));
    } else if (rq.function == rtu::WriteSingleRegister && frame.size() == 8) {
        if (auto code = registers->write(rq.address, rq.value_or_quantity, now))
            fail(*code);
        else
            answer = rtu::write_answer(rq.slave, rq.address, rq.value_or_quantity);
    } else if (rq.function == rtu::WriteMultipleRegisters) {
        const auto values = rtu::write_multiple_values(frame);
        if (!values)
            fail(rtu::IllegalDataValue);  // no value, too many, or a byte count that does not fit
        else if (auto code = registers->write_block(rq.address, *values, now))
            fail(*code);
        else
            answer = rtu::write_multiple_answer(rq.slave, rq.address, rq.value_or_quantity);
    } else {
        fail(rtu::IllegalFunction);
    }
    if (broadcast) {  // carried out by every slave, answered by none
        entry.answer = "broadcast";
        record(std::move(entry));
        return {};
    }
    faults.spoil(answer, entry.answer);
    Reply reply;
    reply.delay = faults.take_delay();
    if (reply.delay.count() > 0)
        entry.answer += ", delayed " + std::to_string(reply.delay.count()) + " ms";
    reply.bytes = std::move(answer);
    record(std::move(entry));
    return reply;
}

void DriveSimulator::Impl::drop_garbage(std::vector<uint8_t>& garbage)
{
    if (garbage.empty())
        return;
    const rtu::Request rq = rtu::decode(garbage);
    std::lock_guard lock(mutex);
    record({rq.slave, rq.function, rq.address, rq.value_or_quantity, "bad frame"});
    garbage.clear();
}

bool DriveSimulator::Impl::wait_to_answer(size_t request_bytes, const Reply& reply, Clock::time_point arrived)
{
    auto wait = std::chrono::duration_cast<Clock::duration>(reply.delay);
    if (options.wire_timing)
        wait += wire::exchange_time(request_bytes, reply.bytes.size(), options.baud, bits_per_char());
    return wait.count() <= 0 || sleep_until_unless_stopped(arrived + wait);
}

void DriveSimulator::Impl::serve()
{
    std::vector<uint8_t> buffer;
    std::vector<uint8_t> garbage;  // bytes skipped while looking for a valid frame
    Clock::time_point bytes_came;  // when the last bytes were read
    Clock::time_point line_free;   // when the last answer was sent
    auto answer = [&](std::span<const uint8_t> frame) {
        // A drive hears only garbage from a master sending at another rate. A pseudo-terminal
        // keeps the rate the master set but no parity or data bits, so only the rate is checked.
        if (const auto speed = pty.line_speed(); speed && *speed != options.baud) {
            const rtu::Request rq = rtu::decode(frame);
            std::lock_guard lock(mutex);
            record({rq.slave, rq.function, rq.address, rq.value_or_quantity,
                    "other baud rate " + std::to_string(*speed)});
            return;
        }
        const Reply reply = handle(frame);
        // Two requests read at once follow each other on the line: the second after the first's answer.
        if (reply.bytes.empty() || !wait_to_answer(frame.size(), reply, std::max(bytes_came, line_free)))
            return;
        if (pty.peer_present())  // an answer to a master that has gone is lost on the line
            pty.write_all(reply.bytes);
        line_free = Clock::now();
    };

    while (!stop_wanted()) {
        const auto waited = pty.wait_readable(buffer.empty() ? 50ms : silence());
        if (waited == SimPty::Wait::NoPeer || waited == SimPty::Wait::Error) {
            // Nobody has the device open (or it was just closed): what was half received is
            // lost, as on a real line. Look again shortly instead of spinning.
            buffer.clear();
            garbage.clear();
            sleep_unless_stopped(20ms);
            continue;
        }
        if (waited == SimPty::Wait::Timeout) {
            if (buffer.empty())
                continue;
            // Silence ends a frame whose length its function does not tell.
            if (rtu::crc_ok(buffer)) {
                drop_garbage(garbage);
                answer(buffer);
            } else {
                garbage.insert(garbage.end(), buffer.begin(), buffer.end());
                drop_garbage(garbage);
            }
            buffer.clear();
            continue;
        }
        bytes_came = Clock::now();
        if (!pty.read_available(buffer)) {
            buffer.clear();
            sleep_unless_stopped(20ms);
            continue;
        }
        // Take every complete frame; bytes before a valid frame are garbage.
        while (auto found = rtu::find_request(buffer)) {
            garbage.insert(garbage.end(), buffer.begin(), buffer.begin() + long(found->offset));
            drop_garbage(garbage);
            const std::vector<uint8_t> frame(buffer.begin() + long(found->offset),
                                             buffer.begin() + long(found->offset + found->length));
            buffer.erase(buffer.begin(), buffer.begin() + long(found->offset + found->length));
            answer(frame);
        }
        if (buffer.size() > rtu::MaxFrame) {
            garbage.insert(garbage.end(), buffer.begin(), buffer.end());
            buffer.clear();
            drop_garbage(garbage);
        }
    }
    running = false;
}

// Modbus TCP: each master's bytes are cut into requests by their MBAP headers; every request
// goes through the same handling as an RTU frame and its answer goes back to the master that
// asked, with the transaction id of the request. A master that sends a header no Modbus TCP
// master would send is disconnected, as the stream can no longer be followed. Answers are sent
// without waiting for the master to read them (see SimTcp::send), so a master that does not
// read holds up no other.
void DriveSimulator::Impl::serve_tcp()
{
    std::map<int, std::vector<uint8_t>> pending;  // bytes of each master not yet taken as a request
    Clock::time_point line_free;  // when the last answer was sent
    while (!stop_wanted()) {
        std::optional<SimTcp::Received> received = tcp.wait(50ms);
        if (!received)
            continue;
        const Clock::time_point came = std::max(Clock::now(), line_free);
        if (received->closed) {
            pending.erase(received->client);
            continue;
        }
        std::vector<uint8_t>& buffer = pending[received->client];
        buffer.insert(buffer.end(), received->bytes.begin(), received->bytes.end());
        for (;;) {
            auto taken = mbap::take_request(buffer);
            if (const auto* request = std::get_if<mbap::Request>(&taken)) {
                const std::vector<uint8_t> frame = mbap::to_rtu_frame(*request);
                const Reply reply = handle(frame);
                if (reply.bytes.empty() || !wait_to_answer(frame.size(), reply, came))
                    continue;
                // A master that left, or let too many answers pile up unread, was disconnected:
                // the rest of what it sent is not answered.
                line_free = Clock::now();
                if (!tcp.send(received->client, mbap::answer_from_rtu(request->transaction, reply.bytes))) {
                    pending.erase(received->client);
                    break;
                }
                continue;
            }
            if (std::get<mbap::Incomplete>(taken) == mbap::Incomplete::Bad) {
                {
                    std::lock_guard lock(mutex);
                    record({buffer.size() > 6 ? buffer[6] : uint8_t(0), buffer.size() > 7 ? buffer[7] : uint8_t(0), 0, 0,
                            "bad frame"});
                }
                tcp.drop(received->client);
                pending.erase(received->client);
            }
            break;
        }
    }
    running = false;
}

DriveSimulator::DriveSimulator(SimulatorOptions options) : impl_(std::make_unique<Impl>())
{
    impl_->options = std::move(options);
    impl_->model = impl_->options.catalogue ? impl_->options.catalogue : find_model(impl_->options.model);
    if (!impl_->model)
        return;
    std::vector<int> slaves = impl_->options.slaves;
    if (slaves.empty())
        slaves.push_back(impl_->options.slave);
    for (int slave : slaves) {
        if (impl_->drive(slave))
            continue;
        auto registers = std::make_unique<DriveRegisters>(
            *impl_->model, Clock::now(), static_cast<uint16_t>(std::clamp(impl_->options.max_block, 1, 125)));
        if (!impl_->drives.empty())
            registers->vary_parameters(static_cast<uint16_t>(slave));
        impl_->drives.push_back({slave, std::move(registers)});
    }
}

DriveSimulator::~DriveSimulator() { stop(); }

std::optional<std::string> DriveSimulator::start()
{
    Impl& d = *impl_;
    if (!d.model)
        return "unknown drive model '" + d.options.model + "'";
    if (d.running)
        return std::nullopt;
    if (d.thread.joinable())
        d.thread.join();
    if (d.options.tcp) {
        if (auto err = d.tcp.listen(d.options.tcp->host, d.options.tcp->port))
            return err;
        d.path = "tcp://" + d.tcp.address();
    } else {
        if (auto err = d.pty.open())
            return err;
        d.path = d.pty.device_path();
    }
    {
        std::lock_guard lock(d.wake_mutex);
        d.stop_requested = false;
    }
    d.running = true;
    d.thread = std::thread([&d] {
        sleep_precisely();
        d.options.tcp ? d.serve_tcp() : d.serve();
    });
    return std::nullopt;
}

void DriveSimulator::stop()
{
    Impl& d = *impl_;
    {
        std::lock_guard lock(d.wake_mutex);
        d.stop_requested = true;
    }
    d.wake.notify_all();
    if (d.thread.joinable())
        d.thread.join();
    d.pty.close();
    d.tcp.close();
}

bool DriveSimulator::serving() const { return impl_->running; }

std::string DriveSimulator::device_path() const { return impl_->path; }

std::optional<uint16_t> DriveSimulator::reg(uint16_t address) const
{
    std::lock_guard lock(impl_->mutex);
    if (impl_->drives.empty())
        return std::nullopt;
    return impl_->drives.front().registers->peek(address, Clock::now());
}

void DriveSimulator::set_reg(uint16_t address, uint16_t value)
{
    std::lock_guard lock(impl_->mutex);
    if (!impl_->drives.empty())
        impl_->drives.front().registers->poke(address, value, Clock::now());
}

std::optional<uint16_t> DriveSimulator::slave_reg(int slave, uint16_t address) const
{
    std::lock_guard lock(impl_->mutex);
    DriveRegisters* registers = impl_->drive(slave);
    if (!registers)
        return std::nullopt;
    return registers->peek(address, Clock::now());
}

void DriveSimulator::set_slave_reg(int slave, uint16_t address, uint16_t value)
{
    std::lock_guard lock(impl_->mutex);
    if (DriveRegisters* registers = impl_->drive(slave))
        registers->poke(address, value, Clock::now());
}

std::vector<int> DriveSimulator::slaves() const
{
    std::vector<int> served;
    for (const Impl::SlaveDrive& d : impl_->drives)
        served.push_back(d.slave);
    return served;
}

void DriveSimulator::set_silent(bool silent)
{
    std::lock_guard lock(impl_->mutex);
    impl_->faults.silent = silent;
}

void DriveSimulator::set_exception(std::optional<uint8_t> code)
{
    std::lock_guard lock(impl_->mutex);
    impl_->faults.exception = code;
}

void DriveSimulator::set_corrupt_crc(bool corrupt)
{
    std::lock_guard lock(impl_->mutex);
    impl_->faults.corrupt_crc = corrupt;
}

void DriveSimulator::set_wrong_slave(bool wrong)
{
    std::lock_guard lock(impl_->mutex);
    impl_->faults.wrong_slave = wrong;
}

void DriveSimulator::set_reply_delay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(impl_->mutex);
    impl_->faults.reply_delay = delay;
}

void DriveSimulator::delay_next_reply(std::chrono::milliseconds delay)
{
    std::lock_guard lock(impl_->mutex);
    impl_->faults.next_reply_delay = delay;
}

void DriveSimulator::set_silent_for(std::vector<uint16_t> addresses)
{
    std::lock_guard lock(impl_->mutex);
    impl_->faults.silent_registers = std::move(addresses);
}

void DriveSimulator::raise_fault(uint16_t code)
{
    std::lock_guard lock(impl_->mutex);
    if (!impl_->drives.empty())
        impl_->drives.front().registers->raise_fault(code, Clock::now());
}

void DriveSimulator::clear_faults()
{
    std::lock_guard lock(impl_->mutex);
    impl_->faults = FaultInjection {};
}

// The master sees the line go dead: its device reports a hang-up and every exchange fails.
void DriveSimulator::drop_line() { stop(); }

std::vector<uint8_t> DriveSimulator::answer(std::span<const uint8_t> frame)
{
    if (impl_->drives.empty())
        return {};
    return impl_->handle(frame).bytes;
}

std::vector<SimRequest> DriveSimulator::request_log() const
{
    std::lock_guard lock(impl_->mutex);
    return {impl_->log.begin(), impl_->log.end()};
}

void DriveSimulator::clear_request_log()
{
    std::lock_guard lock(impl_->mutex);
    impl_->log.clear();
}

uint64_t DriveSimulator::requests_received() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}
