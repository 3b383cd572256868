// The trend page's Record… (a CSV file that grows while samples arrive, with the drive's run
// status, fault code and the link's events) and its CSV export.
#include "trend/gui_trend.h"

#include "trend/gui_trend_parts.h"
#include "trend/samples_wanted.h"

#include <QLabel>
#include <QPushButton>

#include <fstream>

QString TrendPage::start_recording(const QString& path)
{
    if (recording())
        stop_recording();
    record_columns_.clear();
    record_series_ = recorder_.series();
    record_series_[0] = {"Running frequency", "Hz"};
    record_rows_.emplace(record_interval_);
    const std::string error = record_file_.open(
        path.toStdString(), record_rows_->value_labels(series_labels(record_series_, &record_columns_)),
        RecordRows::text_labels());
    if (!error.empty()) {
        record_rows_.reset();
        return QString::fromStdString(error);
    }
    note_trend_recording(true);
    record_button_->setText(QStringLiteral("Stop"));
    show_status(status_text());
    return {};
}

void TrendPage::stop_recording()
{
    if (!recording())
        return;
    if (record_rows_)
        write_rows(record_rows_->finish());
    record_rows_.reset();
    note_trend_recording(false);
    if (!record_file_.is_open())
        return;  // the last rows failed to go out: the status says why
    record_file_.close();
    record_button_->setText(QStringLiteral("Record…"));
    show_status(QStringLiteral("Recorded %1 (%2)")
                    .arg(QString::fromStdString(record_file_.path()), QString::fromStdString(file_size_text(record_file_.size()))));
}

QString TrendPage::status_text() const
{
    if (!recording())
        return status_->text();
    return QStringLiteral("Recording to %1 (%2)")
        .arg(QString::fromStdString(record_file_.path()), QString::fromStdString(file_size_text(record_file_.size())));
}

void TrendPage::write_rows(const std::vector<RecordRow>& rows)
{
    for (const RecordRow& row : rows) {
        if (const std::string error = record_file_.append(row.time, row.values, row.texts); !error.empty()) {
            record_rows_.reset();
            note_trend_recording(false);
            record_button_->setText(QStringLiteral("Record…"));
            show_status(QString::fromStdString(error));
            return;
        }
    }
}

// A column keeps the item it was recorded for: where a slot now shows another item, its field
// stays empty.
void TrendPage::record(const TrendRow& row, const PollSample& sample)
{
    RecordSample taken;
    taken.time = row.time;
    taken.values.reserve(record_columns_.size());
    for (int i : record_columns_)
        taken.values.push_back(recorder_.series()[size_t(i)] == record_series_[size_t(i)] ? row.values[size_t(i)]
                                                                                           : std::nullopt);
    taken.run_status = sample.run_status;
    taken.fault_code = sample.fault_code;
    write_rows(record_rows_->take(taken));
    if (!recording())
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - status_shown_ >= std::chrono::seconds(1)) {
        status_shown_ = now;
        show_status(status_text());
    }
}

void TrendPage::mark_event(std::chrono::system_clock::time_point time, const std::string& text)
{
    if (recording() && record_rows_)
        write_rows(record_rows_->mark(time, text));
}

void TrendPage::show_status(const QString& text)
{
    status_->setText(text);
    status_->setToolTip(text);
}

QString TrendPage::export_csv(const QString& path) const
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    if (!out)
        return QStringLiteral("Cannot write %1").arg(path);
    recorder_.write_csv(out);
    out.flush();
    if (!out)
        return QStringLiteral("Writing %1 failed").arg(path);
    return {};
}
