// The trend page's Record… (a CSV file that grows while samples arrive, with the drive's run
// status, fault code and the link's events: trend/trend_recording.h) and its CSV export.
#include "trend/gui_trend.h"

#include "trend/gui_trend_parts.h"

#include <QLabel>
#include <QPushButton>

#include <fstream>

// An empty return means success; otherwise it is the error text, left to the caller to show, and
// neither button nor status has changed for the new recording.
QString TrendPage::start_recording(const QString& path)
{
    if (recording())
        stop_recording();
    // take_sample puts the frequency in slot 0, so that slot gets its name and unit here, whatever
    // the recorder holds for it.
    TrendRecording::Series series = recorder_.series();
    series[0] = {"Running frequency", "Hz"};
    if (const std::string error = recording_.start(path.toStdString(), series); !error.empty())
        return QString::fromStdString(error);
    record_button_->setText(QStringLiteral("Stop"));
    show_status(status_text());
    return {};
}

void TrendPage::stop_recording()
{
    if (!recording())
        return;
    if (const std::string error = recording_.stop(); !error.empty()) {
        show_recording_failed(error);
        return;
    }
    record_button_->setText(QStringLiteral("Record…"));
    // Read after stop(), so the message gives the size the file has once recording has ended.
    const SampleFile& file = recording_.file();
    show_status(QStringLiteral("Recorded %1 (%2)")
                    .arg(QString::fromStdString(file.path()), QString::fromStdString(file_size_text(file.size()))));
}

QString TrendPage::status_text() const
{
    // Without a recording this hands back the text already shown.
    if (!recording())
        return status_->text();
    const SampleFile& file = recording_.file();
    return QStringLiteral("Recording to %1 (%2)")
        .arg(QString::fromStdString(file.path()), QString::fromStdString(file_size_text(file.size())));
}

void TrendPage::mark_event(std::chrono::system_clock::time_point time, const std::string& text)
{
    if (const std::string error = recording_.mark(time, text); !error.empty())
        show_recording_failed(error);
}

QString TrendPage::export_csv(const QString& path) const
{
    // Binary mode keeps the line ends as write_csv emits them, also on Windows.
    std::ofstream out(path.toStdString(), std::ios::binary);
    if (!out)
        return QStringLiteral("Cannot write %1").arg(path);
    recorder_.write_csv(out);
    // Buffered data may fail only when it is written out, for instance on a full disk; flushing
    // first lets the check below see that.
    out.flush();
    if (!out)
        return QStringLiteral("Writing %1 failed").arg(path);
    return {};
}
