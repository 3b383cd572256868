/*
 * Passes writes from the callers to one worker thread through a queue. The mutex guards the queue
 * and both flags, and is free during the exchange and the report.
 */
#include "link/command_sender.h"

#include "catalog/register_map.h"

#include <algorithm>

// The thread starts here and uses the other members at once, so thread_ must stay declared last.
CommandSender::CommandSender(Report report)
    : report_(std::move(report))
    , thread_([this] { run(); })
{
}

CommandSender::~CommandSender()
{
    {
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

namespace {

bool stop_word(const DriveWrite& write)
{
    return write.address == reg::Command && (write.value == cmd::Stop || write.value == cmd::CoastStop);
}

bool start_word(const DriveWrite& write)
{
    return write.address == reg::Command
        && (write.value == cmd::RunForward || write.value == cmd::RunReverse || write.value == cmd::JogForward
            || write.value == cmd::JogReverse);
}

} // namespace

void CommandSender::send(DriveWrite write)
{
    {
        std::lock_guard lock(mutex_);
        if (stop_word(write)) {
            // A stop waits for nothing but the write already on the line, and a run or jog
            // word still waiting would start the drive again after it: those are dropped.
            std::erase_if(queue_, start_word);
            // With STOP, a set-point and RUN waiting, a COAST STOP leaves STOP, COAST STOP,
            // set-point.
            auto after_stops = std::find_if_not(queue_.begin(), queue_.end(), stop_word);
            queue_.insert(after_stops, std::move(write));
        } else {
            queue_.push_back(std::move(write));
        }
    }
    wake_.notify_all();
}

bool CommandSender::idle() const
{
    std::lock_guard lock(mutex_);
    return queue_.empty() && !busy_;
}

void CommandSender::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return ending_ || !queue_.empty(); });
        // The queue is tested, not ending_, so writes still waiting are sent before the thread
        // ends.
        if (queue_.empty())
            return;  // ending, with nothing left to send
        DriveWrite write = std::move(queue_.front());
        queue_.pop_front();
        // Raised before the lock is released, so idle() does not take the emptied queue for
        // finished work.
        busy_ = true;
        lock.unlock();
        DriveWriteOutcome outcome {std::move(write), std::nullopt};
        if (outcome.write.link)
            outcome.error = outcome.write.link->write_register(outcome.write.slave, outcome.write.address,
                                                              outcome.write.value);
        else
            outcome.error = ModbusError {0, "No connection"};
        if (report_)
            report_(outcome);
        lock.lock();
        // Cleared after the report returns, so idle() also covers the report.
        busy_ = false;
    }
}
