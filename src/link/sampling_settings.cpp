/*
 * Moves the sampling choices between the settings store and the poller. Loading checks each
 * interval and falls back to defaults, storing writes the whole set, and the start-up call loads
 * once and passes on the two values the poller uses. The record interval only travels back in the
 * returned settings.
 */
#include "link/sampling_settings.h"

#include "link/poller.h"

#include <QSettings>

namespace {

constexpr const char* kPollInterval = "sampling/poll_interval_ms";
constexpr const char* kSingleReads = "sampling/single_reads";
constexpr const char* kRecordInterval = "sampling/record_interval_ms";
constexpr qlonglong kLongestInterval = 24LL * 3600 * 1000;

QSettings sampling_store() { return QSettings(QStringLiteral("ZOLT"), QStringLiteral("zolt")); }

// A stored interval in milliseconds, 0 to a day; none when missing or not such a number.
std::optional<std::chrono::milliseconds> stored_interval(const QSettings& store, const char* key)
{
    // A missing key also clears ok, so it ends as none just like text that is not a number.
    bool ok = false;
    const qlonglong ms = store.value(key).toLongLong(&ok);
    if (!ok || ms < 0 || ms > kLongestInterval)
        return std::nullopt;
    return std::chrono::milliseconds(ms);
}

} // namespace

SamplingSettings load_sampling_settings()
{
    const QSettings store = sampling_store();
    SamplingSettings settings;
    settings.poll_interval = stored_interval(store, kPollInterval);
    settings.single_reads = store.value(kSingleReads, false).toBool();
    settings.record_interval = stored_interval(store, kRecordInterval).value_or(std::chrono::milliseconds(0));
    return settings;
}

void store_sampling_settings(const SamplingSettings& settings)
{
    QSettings store = sampling_store();
    // No choice is stored as a missing key, which loads as none again; a stored 0 would load as a
    // chosen interval of 0 ms.
    if (settings.poll_interval)
        store.setValue(kPollInterval, qlonglong(settings.poll_interval->count()));
    else
        store.remove(kPollInterval);
    store.setValue(kSingleReads, settings.single_reads);
    store.setValue(kRecordInterval, qlonglong(settings.record_interval.count()));
    store.sync();
}

SamplingSettings apply_stored_sampling_settings()
{
    const SamplingSettings settings = load_sampling_settings();
    set_poll_interval(settings.poll_interval);
    set_poll_single_reads(settings.single_reads);
    return settings;
}
