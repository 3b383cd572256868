/*
 * Polls the drives of an inventory and hands what it finds to a publish function. start runs one
 * serve_line thread per line; it opens the connection and calls poll_drive for the line's drives
 * in turn, once a cycle. Each poll updates the drive's ServedDrive record, publishes its state and
 * feeds the trend recorder from which a fault message is cut. The line threads share the stop flag
 * and the drive statuses, each under its own mutex; publish_statuses may read the statuses from
 * another thread. The constructor must have filled every record before start, and stop joins the
 * threads.
 */
#include "serve/plant_serve.h"

#include "base/diag.h"
#include "catalog/model_registry.h"
#include "catalog/register_map.h"
#include "link/live_reads.h"
#include "params/transfers.h"
#include "serve/serve_messages.h"
#include "trend/fault_capture.h"
#include "trend/trend_recorder.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace {

// The places of the registers every drive's cycle reads, before its monitor items.
constexpr size_t kServeStatusIndex = 0;
constexpr size_t kServeFaultIndex = 1;
constexpr size_t kServeFrequencyIndex = 2;
// Item i is read at index 3 + i. These places must match the order in which the constructor fills
// `wanted`, or values end up under the wrong name.
constexpr size_t kServeItemsIndex = 3;

// Seconds with their fraction, the form in which the recorder's CSV takes the ends of a capture.
double epoch_seconds(std::chrono::system_clock::time_point time)
{
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

// Unknown lasts until the first answer or until kDeadDriveLimit polls in a row have failed;
// publish_statuses leaves such a drive out unless it is given a text.
enum class DriveStatus { Unknown, Online, Offline };

// One drive as its line thread keeps it.
struct ServedDrive {
    // Points into the caller's inventory, which therefore has to outlive the line threads.
    const InventoryDrive* drive = nullptr;
    std::vector<MonitorItem> items;
    // Optional only because it is built after the record itself: the constructor fills it, and
    // poll_drive uses it unchecked.
    std::optional<LiveReads> reads;
    size_t failures_in_row = 0;
    DriveStatus status = DriveStatus::Unknown;
    // This and the values below keep the last reading when a cycle brings none; the report's read
    // flags tell old from new.
    std::optional<uint16_t> run_status;
    std::optional<uint16_t> fault_code;
    std::optional<double> frequency;
    std::vector<std::optional<double>> item_values;
    std::optional<TrendRecorder> recorder;  // the last minute or so, for a fault's capture
    // Place 0 is the running frequency and item k has place k + 1, as in the rows poll_drive adds.
    std::array<TrendSeriesInfo, kTrendSeries> series;
    FaultWatch watch;
};

} // namespace

std::vector<MonitorItem> served_items(const InventoryDrive& drive)
{
    // The model must be a known one, since the result of the lookup is used unchecked.
    const ZOLT_data& model = *find_model(drive.model);
    std::vector<MonitorItem> items;
    if (drive.items.empty()) {
        // Entries with address 0 are skipped and don't count towards the limit.
        for (const ZOLT_display& entry : model.ZOLT_display)
            if (entry.Addr != 0 && items.size() < kInventoryItemsLimit)
                items.push_back({entry.Name, entry.unit, entry.Addr, entry.style, entry.Signed});
        return items;
    }
    for (const std::string& text : drive.items) {
        std::string error;
        if (auto item = find_monitor_item(model, text, error))  // the inventory check found each
            items.push_back(*item);
    }
    return items;
}

struct PlantServe::Impl {
    std::span<const InventoryDrive> drives;
    std::span<const FleetLine> lines;
    ServeOptions options;
    ServePublish publish;
    // Sized once in the constructor: the threads hold references into it, so it must not grow
    // while they run.
    std::vector<ServedDrive> served;  // by inventory index
    std::vector<std::thread> threads;

    std::mutex stop_mutex;
    std::condition_variable stop_signal;
    bool stopping = false;

    mutable std::mutex status_mutex;  // guards the statuses of `served`

    bool wait_until(std::chrono::steady_clock::time_point due)
    {
        // True when the due time came, false when a stop cut the wait short. A due time already
        // past returns at once, so a cycle longer than the interval is followed directly by the
        // next.
        std::unique_lock lock(stop_mutex);
        return !stop_signal.wait_until(lock, due, [&] { return stopping; });
    }

    bool should_stop()
    {
        std::lock_guard lock(stop_mutex);
        return stopping;
    }

    static std::string status_text(DriveStatus status)
    {
        return std::string(status == DriveStatus::Online ? kOnline : kOffline);
    }

    // Published under the lock, so that statuses put there again after a reconnect never
    // overtake a newer one.
    void set_status(ServedDrive& d, DriveStatus status)
    {
        // The lock is held during publish and is not recursive, so the publish function must not
        // call back into publish_statuses on the same thread.
        std::lock_guard lock(status_mutex);
        if (d.status == status)
            return;
        d.status = status;
        Log(d.drive->name, status_text(status));
        publish(drive_topic(d.drive->name, "status"), status_text(status), 1, true);
    }

    // Reads one cycle of the drive; true when it answered at all.
    bool poll_drive(ServedDrive& d, ModbusConnection* link)
    {
        // One wall-clock time serves the report, the trend row and the fault watch, so that they
        // agree about the cycle.
        const auto now = std::chrono::system_clock::now();
        const uint8_t slave = uint8_t(d.drive->slave);
        DriveStateReport report;
        report.time = now;
        report.serve_name = options.serve_name;

        bool answered = false;
        std::optional<LiveReads::Cycle> rest;
        // Without a link the drive counts as not answering, but its state still goes out with the
        // old values.
        if (link) {
            // The status register is read alone first: a silent drive costs this one request, and
            // the rest is asked only of a drive that answered.
            const LiveReads::Cycle status = d.reads->read(*link, slave, kServeStatusIndex, kServeStatusIndex + 1);
            const auto& error = status.errors[kServeStatusIndex];
            // An exception is an answer too: the drive is there and refused.
            answered = status.values[kServeStatusIndex] || status.unproven[kServeStatusIndex]
                    || (error && error->exception);
            if (status.values[kServeStatusIndex]) {
                d.run_status = status.values[kServeStatusIndex];
                report.run_read = true;
            }
            if (answered)
                rest = d.reads->read(*link, slave, kServeFaultIndex, d.reads->wanted().size());
        }
        // One answer brings a drive online at once, while going offline takes kDeadDriveLimit
        // misses in a row. Until then it keeps its former status.
        if (answered) {
            d.failures_in_row = 0;
            set_status(d, DriveStatus::Online);
        } else if (++d.failures_in_row >= kDeadDriveLimit) {
            set_status(d, DriveStatus::Offline);
        }

        TrendRow row;
        row.time = now;
        std::vector<bool> fresh(d.items.size(), false);  // items read in this cycle
        if (rest) {
            if (const auto& code = rest->values[kServeFaultIndex]) {
                d.fault_code = code;
                report.fault_read = true;
            }
            if (const auto& hz = rest->values[kServeFrequencyIndex]) {
                // The register counts hundredths of a hertz: 1250 is 12.5 Hz.
                d.frequency = *hz / 100.0;
                report.frequency.read = true;
                // Only values read in this cycle enter the row; old ones are not repeated in the
                // trend.
                row.values[0] = d.frequency;
            }
            for (size_t i = 0; i < d.items.size(); ++i)
                if (const auto& raw = rest->values[kServeItemsIndex + i]) {
                    d.item_values[i] = monitor_item_value(d.items[i], *raw);
                    fresh[i] = true;
                    row.values[i + 1] = d.item_values[i];
                }
        }
        for (size_t i = 0; i < d.items.size(); ++i)
            report.items.push_back({d.items[i].name, d.items[i].unit, {d.item_values[i], fresh[i]}});
        {
            std::lock_guard lock(status_mutex);
            report.online = d.status == DriveStatus::Online;
        }
        report.run_status = d.run_status;
        report.fault_code = d.fault_code;
        report.frequency.value = d.frequency;
        publish(drive_topic(d.drive->name, "state"), state_message(report), 0, false);

        // The row is added before the watch is asked, so a capture that ends with this cycle can
        // contain its sample.
        d.recorder->add(row, d.series);
        // A cycle that read no code goes on with the last one: a capture whose drive stopped
        // answering after the trip still goes out when its time is over.
        if (d.fault_code)
            if (const auto span = d.watch.take(now, *d.fault_code))
                publish_fault(d, *span);
        return answered;
    }

    void publish_fault(ServedDrive& d, const FaultCaptureSpan& span)
    {
        std::ostringstream csv;
        d.recorder->write_csv(csv, epoch_seconds(span.from), epoch_seconds(span.to));
        Log(d.drive->name, "fault", span.code);
        publish(drive_topic(d.drive->name, "fault"), fault_message({span.code, span.fault, span.from, span.to, csv.str()}),
                1, false);
    }

    void serve_line(const FleetLine& line)
    {
        // Owned by this thread alone, so the connection needs no lock.
        std::unique_ptr<ModbusConnection> link;
        const diag::LogTag tag(line.settings.Address);
        while (!should_stop()) {
            // Taken before the polling, so the interval runs from start to start: with 1000 ms, a
            // cycle of 300 ms is followed by a wait of 700 ms.
            const auto due = std::chrono::steady_clock::now() + options.interval;
            if (!link) {
                link = std::make_unique<ModbusConnection>(line.settings, options.timeouts);
                // After a failed open the drives are still polled, with a null link, so that their
                // misses add up to offline. The next cycle tries the port again.
                if (const auto error = link->open()) {
                    Log("cannot open port '" + line.settings.Address + "':", error->text);
                    link.reset();
                }
            }
            bool any_answered = false;
            for (size_t index : line.drives) {
                if (should_stop())
                    break;
                // The call stands left of the ||: the other way round, the first answer would keep
                // the remaining drives from being polled.
                any_answered = poll_drive(served[index], link.get()) || any_answered;
            }
            // No drive answered: a gateway may have hung up, or the device gone. The next cycle
            // opens the line again.
            if (!any_answered && link) {
                link->close();
                link.reset();
                for (size_t index : line.drives)
                    served[index].reads->forget();
            }
            wait_until(due);
        }
        if (link)
            link->close();
    }
};

PlantServe::PlantServe(std::span<const InventoryDrive> drives, std::span<const FleetLine> lines, ServeOptions options,
                       ServePublish publish)
    : impl_(std::make_unique<Impl>())
{
    impl_->drives = drives;
    impl_->lines = lines;
    impl_->options = std::move(options);
    impl_->publish = std::move(publish);
    // The samples from before the trip must still be there when the time after it has passed. With
    // the defaults that is 60 + 10 + 5 = 75 seconds, the last five as a margin.
    const auto keep = impl_->options.fault_before + impl_->options.fault_after + std::chrono::seconds(5);
    impl_->served.resize(drives.size());
    for (size_t i = 0; i < drives.size(); ++i) {
        ServedDrive& d = impl_->served[i];
        d.drive = &drives[i];
        d.items = served_items(drives[i]);
        d.item_values.assign(d.items.size(), std::nullopt);
        // Same order as the kServe indexes; the items follow from place 3.
        std::vector<uint16_t> wanted {reg::RunStatus, reg::FaultCode, find_model(drives[i].model)->ZOLT_RUN_HZ};
        for (const MonitorItem& item : d.items)
            wanted.push_back(item.address);
        d.reads.emplace(wanted, readable_live_registers(*find_model(drives[i].model)));
        d.recorder.emplace(keep, keep);
        d.series[0] = {"Running frequency", "Hz"};
        for (size_t k = 0; k < d.items.size() && k + 1 < d.series.size(); ++k)
            d.series[k + 1] = {d.items[k].name, d.items[k].unit};
        d.watch.set_span(impl_->options.fault_before, impl_->options.fault_after);
    }
}

PlantServe::~PlantServe() { stop(); }

void PlantServe::start()
{
    // The thread keeps a reference to the caller's FleetLine, not to the loop's variable.
    for (const FleetLine& line : impl_->lines)
        impl_->threads.emplace_back([this, &line] { impl_->serve_line(line); });
}

void PlantServe::stop()
{
    {
        // Set under the mutex, so a thread that has just found the flag false and is about to
        // sleep can't miss the notification. The flag is not taken back: threads started after a
        // stop would end at once.
        std::lock_guard lock(impl_->stop_mutex);
        impl_->stopping = true;
    }
    impl_->stop_signal.notify_all();
    for (std::thread& t : impl_->threads)
        t.join();
    // With the list empty, the destructor's stop has nothing to join after an explicit one.
    impl_->threads.clear();
}

void PlantServe::publish_statuses(std::optional<std::string_view> only) const
{
    // Sends under the same lock as set_status. A given text goes out for the unknown drives too
    // and leaves the stored statuses as they are.
    std::lock_guard lock(impl_->status_mutex);
    for (const ServedDrive& d : impl_->served)
        if (d.status != DriveStatus::Unknown || only)
            impl_->publish(drive_topic(d.drive->name, "status"), only ? std::string(*only) : Impl::status_text(d.status), 1,
                           true);
}
