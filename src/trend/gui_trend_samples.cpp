// The samples the trend page takes: into the store behind the plot, into a recording, and to
// capture on fault (the samples around a trip as CSV and as a picture with the exported
// picture's title line, the fault code and a mark at the trip).
#include "trend/gui_trend.h"

#include "trend/gui_trend_parts.h"
#include "trend/samples_wanted.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>

#include <fstream>

// The order matters: the row goes into recorder_ first, because the recording is handed the series
// as they stand after add(), and save_capture writes its CSV from the store, which must already
// hold this row.
void TrendPage::take_sample(const PollSample& sample)
{
    TrendRow row;
    row.time = sample.time;
    // Slot 0 is the frequency and the monitors follow shifted by one: monitors[0] lands in
    // values[1].
    row.values[0] = sample.frequency_hz;
    for (size_t slot = 0; slot < sample.monitors.size(); ++slot)
        row.values[slot + 1] = sample.monitors[slot];
    if (const unsigned changed = recorder_.add(row, series_for(sample)))
        apply_series_info(changed);
    if (recording()) {
        // The status line is renewed only after a successful take and at most once a second. The
        // steady clock keeps that pace when the system time is changed.
        if (const std::string error = recording_.take(row, recorder_.series(), sample.run_status, sample.fault_code);
            !error.empty())
            show_recording_failed(error);
        else if (const auto now = std::chrono::steady_clock::now(); now - status_shown_ >= std::chrono::seconds(1)) {
            status_shown_ = now;
            show_status(status_text());
        }
    }
    if (capture_armed_)
        if (const auto span = fault_watch_.take(row.time, sample.fault_code))
            save_capture(*span);
    dirty_ = true;
}

void TrendPage::set_capture(bool armed, const QString& folder)
{
    capture_folder_ = folder;
    folder_button_->setToolTip(folder);
    // Only a real change of state resets the watch; a call that just names another folder leaves a
    // capture in progress alone.
    if (armed != capture_armed_)
        fault_watch_.reset();
    capture_armed_ = armed;
    note_trend_capture_armed(armed);
    if (capture_box_->isChecked() != armed)
        capture_box_->setChecked(armed);
    if (armed)
        show_status(QStringLiteral("Capture on fault into %1").arg(folder));
}

void TrendPage::set_capture_span(std::chrono::seconds before, std::chrono::seconds after)
{
    fault_watch_.set_span(before, after);
    // A box that already shows the value is left untouched.
    if (before_box_->value() != int(before.count()))
        before_box_->setValue(int(before.count()));
    if (after_box_->value() != int(after.count()))
        after_box_->setValue(int(after.count()));
}

QString TrendPage::capture_title(const FaultCaptureSpan& span) const
{
    return QStringLiteral("%1   fault %2").arg(picture_title()).arg(span.code);
}

void TrendPage::save_capture(const FaultCaptureSpan& span)
{
    // The base has no extension, so the CSV and the picture share one name.
    const QString base = QDir(capture_folder_).filePath(QString::fromStdString(fault_capture_name(span.code, span.fault)));
    const double from = trend_key(span.from);
    const double to = trend_key(span.to);
    std::ofstream out((base + QStringLiteral(".csv")).toStdString(), std::ios::binary);
    recorder_.write_csv(out, from, to);
    out.flush();
    // Without the CSV there is no picture either, and last_capture_ keeps the previous capture.
    if (!out) {
        show_status(QStringLiteral("Fault %1: cannot write %2.csv").arg(span.code).arg(base));
        return;
    }
    // The picture shows the same span with a mark at the trip; the view the user had comes
    // back afterwards.
    const QCPRange view = plot_->xAxis->range();
    const bool was_paused = paused_;
    paused_ = true;
    plot_->xAxis->setRange(from, to);
    // Runs after the new range is set and before the label is placed, since the label takes its
    // height from the fitted value axis.
    refill_lines();
    fit_value_axes();
    // A straight line item runs on without end, so two points with the same key give a vertical
    // over the full height; 0 and 1 only set its direction. The plot owns both items.
    auto* trip = new QCPItemStraightLine(plot_);
    trip->setPen(QPen(QColor(200, 0, 0), 2));
    trip->setAntialiased(false);
    trip->point1->setCoords(trend_key(span.fault), 0);
    trip->point2->setCoords(trend_key(span.fault), 1);
    auto* label = new QCPItemText(plot_);
    label->position->setType(QCPItemPosition::ptPlotCoords);
    label->position->setAxes(plot_->xAxis, plot_->yAxis);
    label->position->setCoords(trend_key(span.fault), plot_->yAxis->range().upper);
    label->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setColor(QColor(200, 0, 0));
    label->setText(QStringLiteral(" fault %1").arg(span.code));
    // The result is kept rather than returned on, because the marks and the view must be put back
    // even when the picture fails.
    const bool picture = save_picture(base + QStringLiteral(".png"), capture_title(span));
    // removeItem also deletes the item, so neither pointer may be used after this.
    plot_->removeItem(label);
    plot_->removeItem(trip);
    plot_->xAxis->setRange(view);
    paused_ = was_paused;
    refill_lines();
    fit_value_axes();
    dirty_ = true;
    last_capture_ = base;
    // The two-text arg() fills both places in one pass, so a percent sign with a digit in the
    // folder name is not taken for a place.
    show_status(QStringLiteral("Fault %1 captured: %2.csv%3")
                    .arg(span.code)
                    .arg(base, picture ? QStringLiteral(" and .png") : QStringLiteral(" (the picture failed)")));
}
