// A tiny Modbus RTU slave on a pseudo-terminal that misbehaves on purpose, for the tests that
// check that a value is either the right one or visibly missing. Every register holds its own
// value (register_value), so an answer that lands in another row cannot pass unnoticed.
#pragma once

#include "modbus/rtu_frame.h"
#include "pty_pair.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

struct FaultSlaveFaults {
    // Reads of this address are answered this late (once, at the first read of it).
    std::map<uint16_t, std::chrono::milliseconds> late;
    // Requests of this address (reads starting there, writes to it) are answered this late every
    // time, as by a drive that takes its time over some registers.
    std::map<uint16_t, std::chrono::milliseconds> slow_at;
    // Every late_every-th read (the late_every-th, the 2*late_every-th, ...) is answered
    // late_every_delay late; 0: none.
    size_t late_every = 0;
    std::chrono::milliseconds late_every_delay {0};
    // What arrives while a late answer is held back is thrown away (a busy drive that
    // hears nothing) instead of being answered afterwards, one answer after another.
    bool deaf_while_late = false;
    // Writes to this address are echoed with the value plus one.
    std::optional<uint16_t> bad_echo_value_at;
    // Writes to this address (single, or block writes starting there) are echoed with the next address.
    std::optional<uint16_t> bad_echo_address_at;
    // Block writes starting at this address are echoed with one register more than they carry.
    std::optional<uint16_t> bad_echo_quantity_at;
    // A write to this address (single or in a block) stores the value plus one and is echoed as
    // sent, as a drive does that rounds or clamps what it is given.
    std::optional<uint16_t> stores_other_value_at;
    // Block writes (function 16) are refused with this exception code, or with 0 get no answer;
    // when block_write_refused_at is not empty, only those starting at its addresses.
    std::optional<uint8_t> block_write_refusal;
    std::vector<uint16_t> block_write_refused_at;
    // Reads of more than one register are refused with this exception code, or with 0 get no
    // answer, as by a drive that reads one register a request only.
    std::optional<uint8_t> block_read_refusal;
    // After this many requests nothing is answered any more.
    std::optional<size_t> silent_after;
    // Every request gets this exception answer.
    std::optional<uint8_t> exception;
    // The first read of this address is answered twice, the copy `duplicate_gap` after the
    // answer; meanwhile the slave goes on answering.
    std::optional<uint16_t> duplicate_at;
    // The read with this number (1 for the first read request) is answered twice, the copy
    // `duplicate_gap` after the answer.
    std::optional<size_t> duplicate_read_number;
    // Every answer to a read is sent twice, the copy `duplicate_gap` later.
    bool duplicate_every_read = false;
    std::chrono::milliseconds duplicate_gap {5};
    // A request that arrives while a duplicated answer is still due is lost, as on a repeater or
    // radio link that drops a request meeting an answer: it is neither answered nor counted.
    bool lose_requests_while_pending = false;
    // Each answer goes out only after the time the request and the answer take on a line at
    // this speed (10 bits a byte), as on a real line; 0: at once.
    int line_baud = 0;
    // Each byte of an answer goes out this long after the one before it; 0: the whole answer at once.
    std::chrono::milliseconds trickle_gap {0};
    // For this long from start() the line carries random bytes without a pause (noise, or another
    // master's traffic) and no request is answered (requests() still lists those heard); then the
    // slave answers as usual.
    std::chrono::milliseconds noise_for {0};
};

class FaultSlave {
public:
    // A value of its own for every register address (7 is odd, so no two addresses share one).
    static uint16_t register_value(uint16_t address) { return uint16_t(address * 7u + 13u); }

    using Faults = FaultSlaveFaults;

    explicit FaultSlave(Faults faults = {}, uint8_t slave = 1)
        : faults_(std::move(faults)), slave_(slave), master_(line_.master())
    {
    }
    ~FaultSlave()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    FaultSlave(const FaultSlave&) = delete;
    FaultSlave& operator=(const FaultSlave&) = delete;

    bool ok() const { return line_.ok(); }
    const std::string& path() const { return line_.path(); }

    // Puts bytes on the line now, asked for or not (for example an answer before the port opens).
    void put_on_line(const std::vector<uint8_t>& bytes) { write_all(bytes); }

    void start() { thread_ = std::thread([this] { serve(); }); }

    // Registers written so far (address to the value stored).
    std::map<uint16_t, uint16_t> written() const
    {
        std::lock_guard lock(mutex_);
        return written_;
    }
    // Reads of more than one register so far (a DownLoad of single reads sends one such read to
    // prove its answers at the end of each stretch).
    size_t reads_of_more_than_one() const
    {
        std::lock_guard lock(mutex_);
        return wide_reads_;
    }
    // Addresses of the requests answered or not, in order, with their function.
    std::vector<std::pair<uint8_t, uint16_t>> requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Requests lost while a duplicated answer was due (lose_requests_while_pending).
    size_t lost_requests() const { return lost_; }
    // Block writes (function 16) carried out so far.
    size_t block_writes() const
    {
        std::lock_guard lock(mutex_);
        return block_writes_;
    }

private:
    void write_all(const std::vector<uint8_t>& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                return;
            done += size_t(n);
        }
    }

    void throw_away_input()
    {
        pollfd p {master_, POLLIN, 0};
        uint8_t junk[256];
        while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) && ::read(master_, junk, sizeof junk) > 0) {
        }
    }

    void sleep_unless_stopped(std::chrono::milliseconds wait)
    {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (!stop_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    using clock = std::chrono::steady_clock;

    // Frames due later (duplicates), sent by the serving loop when their time has come.
    struct Scheduled {
        clock::time_point due;
        std::vector<uint8_t> bytes;
    };

    void send_due()
    {
        const auto now = clock::now();
        for (auto it = scheduled_.begin(); it != scheduled_.end();) {
            if (it->due <= now) {
                write_all(it->bytes);
                it = scheduled_.erase(it);
            } else {
                ++it;
            }
        }
    }

    int poll_timeout_ms() const
    {
        int wait = 20;
        for (const Scheduled& frame : scheduled_) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(frame.due - clock::now()).count();
            wait = std::max(0, std::min(wait, int(left)));
        }
        return wait;
    }

    void wait_line_time(size_t bytes) const
    {
        if (faults_.line_baud > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(bytes * 10 * 1000000 / size_t(faults_.line_baud)));
    }

    void store(uint16_t address, uint16_t value)
    {
        written_[address] = faults_.stores_other_value_at == address ? uint16_t(value + 1) : value;
    }

    // Function 16, under the lock: refused as chosen, else every value stored and the address
    // and quantity echoed.
    std::vector<uint8_t> answer_block_write(const rtu::Request& rq, const std::vector<uint8_t>& frame)
    {
        const auto& refused_at = faults_.block_write_refused_at;
        if (faults_.block_write_refusal &&
            (refused_at.empty() || std::find(refused_at.begin(), refused_at.end(), rq.address) != refused_at.end())) {
            if (*faults_.block_write_refusal == 0)
                return {};
            return rtu::exception_answer(rq.slave, rq.function, *faults_.block_write_refusal);
        }
        const auto values = rtu::write_multiple_values(frame);
        if (!values)
            return rtu::exception_answer(rq.slave, rq.function, rtu::IllegalDataValue);
        for (size_t k = 0; k < values->size(); ++k)
            store(uint16_t(rq.address + k), (*values)[k]);
        ++block_writes_;
        const uint16_t address = faults_.bad_echo_address_at == rq.address ? uint16_t(rq.address + 1) : rq.address;
        const uint16_t quantity = faults_.bad_echo_quantity_at == rq.address ? uint16_t(rq.value_or_quantity + 1)
                                                                              : rq.value_or_quantity;
        return rtu::write_multiple_answer(rq.slave, address, quantity);
    }

    std::vector<uint8_t> answer_to(const rtu::Request& rq, const std::vector<uint8_t>& frame,
                                   std::chrono::milliseconds& delay)
    {
        std::lock_guard lock(mutex_);
        requests_.emplace_back(rq.function, rq.address);
        wide_reads_ += rq.function == rtu::ReadHoldingRegisters && rq.value_or_quantity > 1;
        if (auto slow = faults_.slow_at.find(rq.address); slow != faults_.slow_at.end())
            delay = slow->second;
        if (faults_.silent_after && requests_.size() > *faults_.silent_after)
            return {};
        if (faults_.exception)
            return rtu::exception_answer(rq.slave, rq.function, *faults_.exception);
        if (rq.function == rtu::ReadHoldingRegisters && rq.value_or_quantity > 1 && faults_.block_read_refusal) {
            if (*faults_.block_read_refusal == 0)
                return {};
            return rtu::exception_answer(rq.slave, rq.function, *faults_.block_read_refusal);
        }
        if (rq.function == rtu::ReadHoldingRegisters) {
            std::vector<uint16_t> values;
            for (uint16_t k = 0; k < rq.value_or_quantity; ++k) {
                const uint16_t address = uint16_t(rq.address + k);
                auto w = written_.find(address);
                values.push_back(w != written_.end() ? w->second : register_value(address));
            }
            if (auto late = faults_.late.find(rq.address); late != faults_.late.end()) {
                delay = late->second;
                faults_.late.erase(late);
            }
            ++reads_;
            if (faults_.late_every > 0 && reads_ % faults_.late_every == 0)
                delay = faults_.late_every_delay;
            duplicate_this_read_ = faults_.duplicate_read_number == reads_;
            return rtu::read_answer(rq.slave, values);
        }
        if (rq.function == rtu::WriteMultipleRegisters)
            return answer_block_write(rq, frame);
        if (rq.function == rtu::WriteSingleRegister) {
            store(rq.address, rq.value_or_quantity);
            uint16_t address = rq.address;
            uint16_t value = rq.value_or_quantity;
            if (faults_.bad_echo_value_at == rq.address)
                value = uint16_t(value + 1);
            if (faults_.bad_echo_address_at == rq.address)
                address = uint16_t(address + 1);
            return rtu::write_answer(rq.slave, address, value);
        }
        return rtu::exception_answer(rq.slave, rq.function, rtu::IllegalFunction);
    }

    // Sends an answer one byte at a time, trickle_gap apart.
    void trickle(const std::vector<uint8_t>& answer)
    {
        for (size_t k = 0; k < answer.size() && !stop_; ++k) {
            if (k > 0)
                std::this_thread::sleep_for(faults_.trickle_gap);
            write_all({answer[k]});
        }
    }

    // Random bytes on the line, about one a millisecond as on a 9600-baud line, for noise_for;
    // requests that arrive meanwhile are listed but not answered.
    void make_noise()
    {
        const int blocking = ::fcntl(master_, F_GETFL);
        ::fcntl(master_, F_SETFL, blocking | O_NONBLOCK);  // a full line never holds the noise up
        std::minstd_rand random(29);
        std::vector<uint8_t> heard;
        const auto until = clock::now() + faults_.noise_for;
        while (!stop_ && clock::now() < until) {
            pollfd p {master_, POLLIN, 0};
            ::poll(&p, 1, 0);
            if (p.revents & POLLHUP) {  // nobody has the line open yet
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            uint8_t chunk[256];
            for (ssize_t n; (n = ::read(master_, chunk, sizeof chunk)) > 0;)
                heard.insert(heard.end(), chunk, chunk + n);
            while (auto found = rtu::find_request(heard)) {
                const rtu::Request rq = rtu::decode(std::span(heard).subspan(found->offset, found->length));
                heard.erase(heard.begin(), heard.begin() + long(found->offset + found->length));
                std::lock_guard lock(mutex_);
                requests_.emplace_back(rq.function, rq.address);
            }
            const uint8_t byte = uint8_t(random());
            [[maybe_unused]] const ssize_t n = ::write(master_, &byte, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::fcntl(master_, F_SETFL, blocking);
    }

    void serve()
    {
        if (faults_.noise_for.count() > 0)
            make_noise();
        std::vector<uint8_t> buffer;
        while (!stop_) {
            send_due();
            pollfd p {master_, POLLIN, 0};
            if (::poll(&p, 1, poll_timeout_ms()) <= 0)
                continue;
            if (!(p.revents & POLLIN)) {  // nobody has the line open yet
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            uint8_t chunk[256];
            const ssize_t n = ::read(master_, chunk, sizeof chunk);
            if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            buffer.insert(buffer.end(), chunk, chunk + n);
            while (auto found = rtu::find_request(buffer)) {
                const std::vector<uint8_t> frame(buffer.begin() + long(found->offset),
                                                 buffer.begin() + long(found->offset + found->length));
                buffer.erase(buffer.begin(), buffer.begin() + long(found->offset + found->length));
                const rtu::Request rq = rtu::decode(frame);
                if (rq.slave != slave_)
                    continue;
                if (faults_.lose_requests_while_pending && !scheduled_.empty()) {
                    ++lost_;
                    continue;
                }
                std::chrono::milliseconds delay {0};
                const std::vector<uint8_t> answer = answer_to(rq, frame, delay);
                if (answer.empty())
                    continue;
                if (delay.count() > 0) {
                    sleep_unless_stopped(delay);
                    if (faults_.deaf_while_late) {
                        throw_away_input();
                        buffer.clear();
                    }
                }
                wait_line_time(frame.size() + answer.size());
                const bool read = rq.function == rtu::ReadHoldingRegisters;
                const bool twice = read && (faults_.duplicate_every_read || faults_.duplicate_at == rq.address ||
                                            duplicate_this_read_);
                if (twice && !faults_.duplicate_every_read)
                    faults_.duplicate_at.reset();
                if (twice && faults_.duplicate_gap.count() == 0) {
                    // Back to back, as on a wire: one write, so that no pause of this thread
                    // puts a gap between the two copies.
                    std::vector<uint8_t> both = answer;
                    both.insert(both.end(), answer.begin(), answer.end());
                    write_all(both);
                } else {
                    if (faults_.trickle_gap.count() > 0)
                        trickle(answer);
                    else
                        write_all(answer);
                    if (twice)
                        scheduled_.push_back({clock::now() + faults_.duplicate_gap, answer});
                }
            }
        }
    }

    PtyPair line_;  // the connection opens the device end by path; the slave plays the far end
    Faults faults_;
    const uint8_t slave_;
    const int master_;
    std::thread thread_;
    std::atomic<bool> stop_ {false};
    mutable std::mutex mutex_;
    std::map<uint16_t, uint16_t> written_;
    std::vector<std::pair<uint8_t, uint16_t>> requests_;
    size_t wide_reads_ = 0;
    size_t block_writes_ = 0;
    size_t reads_ = 0;                 // read requests so far, for late_every and duplicate_read_number
    bool duplicate_this_read_ = false; // the read being answered is duplicate_read_number
    std::atomic<size_t> lost_ {0};     // requests lost while a duplicate was due
    std::vector<Scheduled> scheduled_;  // used by the serving thread only
};
