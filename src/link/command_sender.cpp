#include "link/command_sender.h"

CommandSender::CommandSender(Report report)
    : report_(std::move(report))
    , thread_([this] { run(); })
{
}

CommandSender::~CommandSender()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void CommandSender::send(DriveWrite write)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(write));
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
        if (queue_.empty())
            return;  // ending, with nothing left to send
        DriveWrite write = std::move(queue_.front());
        queue_.pop_front();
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
        busy_ = false;
    }
}
