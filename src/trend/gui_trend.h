// The trend page: the running frequency and the six monitor slots of the control page,
// plotted live against time from the poller's samples.
#pragma once

#include "link/poller_display.h"
#include "trend/fault_capture.h"
#include "trend/record_rows.h"
#include "trend/trend_recorder.h"
#include "trend/trend_recording.h"

#include <QWidget>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QCPAxis;
class QCPGraph;
class QCPItemStraightLine;
class QCustomPlot;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

class TrendPage : public QWidget {
public:
    explicit TrendPage(QWidget* parent);
    ~TrendPage() override;

    // Window thread: takes one sample (the series' names come from the active catalogue).
    void take_sample(const PollSample& sample);

    void set_paused(bool paused);
    bool paused() const { return paused_; }
    void set_window(std::chrono::seconds window);  // 1, 5 or 30 minutes, 1 or 8 hours of the live view
    // Value scales: one per unit (series with the same unit share it; the default), one per
    // series, or one for all.
    enum class Scales { PerUnit, PerSeries, Shared };
    void set_scales(Scales scales);
    Scales scales() const { return scales_; }
    void set_own_axes(bool own) { set_scales(own ? Scales::PerSeries : Scales::Shared); }
    // The mouse left the plot: the cursor and its readout go.
    void clear_cursor();
    QString readout_text() const;
    void set_series_shown(int series, bool shown);
    // Places the cursor at a time (seconds since the epoch) and returns its readout.
    QString place_cursor(double time_s);

    // Exports; return an error text, or an empty string on success.
    QString export_csv(const QString& path) const;
    QString export_png(const QString& path) const;
    // The title line of an exported picture.
    QString picture_title() const;

    // Record…: every sample from now on goes to a CSV file (the columns of the export, then the
    // run status, the fault code and an event column) until Stop, a row per sample or per record
    // interval (trend/record_rows.h). Returns an error text, or an empty string on success.
    QString start_recording(const QString& path);
    void stop_recording();
    bool recording() const { return recording_.active(); }
    QString status_text() const;
    // The rows of the next recording: 0 for every sample, else one per interval.
    void set_record_interval(std::chrono::milliseconds interval);
    std::chrono::milliseconds record_interval() const { return recording_.interval(); }
    // Marks an event (a lost link, its return, a new connection) in the recording.
    void mark_event(std::chrono::system_clock::time_point time, const std::string& text);

    // How often the poller samples (none: the connection's default) and whether it reads one
    // register a request; both kept between runs.
    void set_sample_interval(std::optional<std::chrono::milliseconds> interval);
    void set_single_reads(bool single);

    // Capture on fault: while armed, a fault (the code turning from 0 to another) saves the
    // samples from `before` it to `after` it as <folder>/fault-<code>-<local time>.csv and a
    // picture of that span (.png). The poller keeps sampling while capture is armed, whatever
    // page is shown.
    void set_capture(bool armed, const QString& folder);
    void set_capture_span(std::chrono::seconds before, std::chrono::seconds after);
    bool capture_armed() const { return capture_armed_; }
    QString last_capture() const { return last_capture_; }  // the files' path without extension
    // The title line of a capture's picture: the exported picture's, then the fault code.
    QString capture_title(const FaultCaptureSpan& span) const;

    const TrendRecorder& recorder() const { return recorder_; }
    QCustomPlot* plot() const { return plot_; }
    QCPGraph* graph(int series) const { return graphs_[size_t(series)]; }
    // Where a series has more samples than the plot has pixel columns, it is drawn as a band:
    // graph(series) holds each column's highest value, this graph its lowest, the space between
    // filled. Empty while the series is drawn as a line.
    QCPGraph* band_low(int series) const { return band_lows_[size_t(series)]; }
    int replots() const { return replots_; }

    static constexpr int kRedrawIntervalMs = 40;  // at most 25 redraws a second

private:
    void build_controls();
    // Saves the plot as it is with a title line above it; false when the file cannot be written.
    bool save_picture(const QString& path, const QString& title) const;
    void build_plot();
    void store_sampling() const;
    void redraw();
    void refill_lines();
    void apply_series_info(unsigned changed);
    void arrange_axes();
    void fit_value_axes();
    void user_moved_view();
    void show_status(const QString& text);
    // A recording that ended on a failed write: the button offers Record… again, the status says why.
    void show_recording_failed(const std::string& error);
    void save_capture(const FaultCaptureSpan& span);

    TrendRecorder recorder_;
    // The series named for the last sample's choice of items: names are worked out again only
    // when the choice or the model changes, not for every sample.
    struct SeriesChoice {
        std::array<std::optional<int>, 6> items {};
        std::string model;
        const void* list = nullptr;
        size_t list_size = 0;
        std::array<TrendSeriesInfo, kTrendSeries> series {};
    };
    std::optional<SeriesChoice> series_choice_;
    const std::array<TrendSeriesInfo, kTrendSeries>& series_for(const PollSample& sample);
    QCustomPlot* plot_ = nullptr;
    std::array<QCPGraph*, kTrendSeries> graphs_ {};
    std::array<QCPGraph*, kTrendSeries> band_lows_ {};
    std::array<QCPAxis*, kTrendSeries> axes_ {};  // each series's own value axis (0: the shared one)
    // Every scale but the shared one exists on both sides; the scales in use alternate between
    // left and right in series order, whichever series they belong to.
    std::array<std::array<QCPAxis*, 2>, kTrendSeries> side_axes_ {};
    std::array<QCheckBox*, kTrendSeries> shows_ {};
    QComboBox* scales_box_ = nullptr;
    QComboBox* window_box_ = nullptr;
    QPushButton* pause_button_ = nullptr;
    QLabel* readout_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* record_button_ = nullptr;
    QComboBox* record_interval_box_ = nullptr;
    QComboBox* sample_interval_box_ = nullptr;
    QCheckBox* single_reads_box_ = nullptr;
    TrendRecording recording_;
    std::chrono::steady_clock::time_point status_shown_ {};
    QCheckBox* capture_box_ = nullptr;
    QPushButton* folder_button_ = nullptr;
    QSpinBox* before_box_ = nullptr;
    QSpinBox* after_box_ = nullptr;
    bool capture_armed_ = false;
    QString capture_folder_;
    QString last_capture_;
    FaultWatch fault_watch_;
    QCPItemStraightLine* cursor_ = nullptr;
    QTimer* redraw_timer_ = nullptr;
    bool paused_ = false;
    Scales scales_ = Scales::PerUnit;
    bool dirty_ = false;
    std::chrono::seconds window_ {60};
    int replots_ = 0;
};

// Builds the page on its panel (once, when the panel is first shown).
void Gui_trend(QWidget* page);
// The page (nullptr before Gui_trend, that is before the trend page was first shown).
TrendPage* trend_page();
