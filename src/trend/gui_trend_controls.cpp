// The trend page's column of controls: series, scales, time window, sampling, pause, exports,
// Record… and capture on fault.
#include "trend/gui_trend.h"

#include "trend/gui_trend_parts.h"

#include "link/poller.h"
#include "link/sampling_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The choices of the sample interval: the connection's default first, then as fast as the line
// allows and fixed intervals (milliseconds; -1 the default).
struct IntervalChoice {
    const char* text;
    int ms;
};
constexpr IntervalChoice kSampleIntervals[] = {
    {"Default", -1}, {"As fast as the line allows", 0}, {"50 ms", 50}, {"100 ms", 100},
    {"250 ms", 250}, {"1 s", 1000}, {"5 s", 5000},
};
// The numbers are milliseconds and become the item data of the box, which is what select_interval
// searches; 0 means no thinning out.
constexpr IntervalChoice kRecordIntervals[] = {
    {"Every sample", 0}, {"1 s rows", 1000}, {"5 s rows", 5000}, {"10 s rows", 10000}, {"1 min rows", 60000},
};

// Selects the item whose data is `ms`, or adds one for it (a stored value no item offers).
void select_interval(QComboBox* box, int ms, const QString& text)
{
    // Matching goes by the number, not the text. A stored 2000 ms, which no choice offers, is
    // appended under the given text and then selected, so the box can show any value in force.
    int index = box->findData(ms);
    if (index < 0) {
        box->addItem(text, ms);
        index = box->count() - 1;
    }
    // Selecting another item emits currentIndexChanged, which can lead back through a setter into
    // this function. By then the index matches, so the second pass selects nothing and the chain
    // ends.
    if (box->currentIndex() != index)
        box->setCurrentIndex(index);
}

} // namespace

// Has to run before build_plot and arrange_axes: the first takes the graph names from the check
// boxes made here, the second reads their ticks. Starting values are put into the widgets before
// their signals are connected, because the handlers reach the plot, which does not exist yet, or
// write the settings.
void TrendPage::build_controls()
{
    const auto& colors = trend_colors();
    auto* shown_caption = new QLabel(QStringLiteral("Series"), this);
    shown_caption->setGeometry(10, 33, 220, 20);
    for (int i = 0; i < kTrendSeries; ++i) {
        // With empty series information the caption reads "2: (nothing chosen)" until
        // apply_series_info sets the real name.
        auto* box = new QCheckBox(trend_series_caption(i, {}), this);
        box->setGeometry(10, 52 + i * 22, 230, 22);
        // Ticked before the connection below, since set_series_shown ends in arrange_axes, which
        // uses axes and graphs that build_plot has still to create.
        box->setChecked(true);
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, colors[size_t(i)]);
        box->setPalette(palette);
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { set_series_shown(i, on); });
        shows_[size_t(i)] = box;
    }
    // Series 0 is the same quantity for every model, so it has its caption from the start and no
    // number in front.
    shows_[0]->setText(trend_series_caption(0, {"Running frequency", "Hz"}));

    auto* scales_caption = new QLabel(QStringLiteral("Scales"), this);
    scales_caption->setGeometry(10, 210, 100, 24);
    scales_box_ = new QComboBox(this);
    scales_box_->setGeometry(110, 208, 120, 26);
    // The first item added becomes the current one, so it has to be the one that matches the
    // initial value of scales_. The item data carries the enum value, which lets set_scales find
    // an item whatever its position.
    scales_box_->addItem(QStringLiteral("One per unit"), int(Scales::PerUnit));
    scales_box_->addItem(QStringLiteral("One per series"), int(Scales::PerSeries));
    scales_box_->addItem(QStringLiteral("One for all"), int(Scales::Shared));
    connect(scales_box_, &QComboBox::currentIndexChanged, this,
            [this](int index) { set_scales(Scales(scales_box_->itemData(index).toInt())); });

    auto* window_caption = new QLabel(QStringLiteral("Time window"), this);
    window_caption->setGeometry(10, 238, 100, 24);
    window_box_ = new QComboBox(this);
    window_box_->setGeometry(110, 236, 120, 26);
    // Item data is in seconds. The first item, 60, agrees with the initial window_, so box and
    // plot start out the same without a call to set_window.
    window_box_->addItem(QStringLiteral("Last 1 min"), 60);
    window_box_->addItem(QStringLiteral("Last 5 min"), 300);
    window_box_->addItem(QStringLiteral("Last 30 min"), 1800);
    window_box_->addItem(QStringLiteral("Last 1 h"), 3600);
    window_box_->addItem(QStringLiteral("Last 8 h"), 8 * 3600);
    connect(window_box_, &QComboBox::currentIndexChanged, this,
            [this](int index) { set_window(std::chrono::seconds(window_box_->itemData(index).toInt())); });

    // Sampling: the poller's interval and its plain cycle, kept between runs.
    const SamplingSettings stored = load_sampling_settings();
    auto* sample_caption = new QLabel(QStringLiteral("Sample every"), this);
    sample_caption->setGeometry(10, 266, 100, 24);
    sample_interval_box_ = new QComboBox(this);
    sample_interval_box_->setObjectName(QStringLiteral("trendSampleInterval"));
    sample_interval_box_->setGeometry(110, 264, 120, 26);
    for (const IntervalChoice& choice : kSampleIntervals)
        sample_interval_box_->addItem(QString::fromUtf8(choice.text), choice.ms);
    sample_interval_box_->setToolTip(QStringLiteral(
        "Default: as fast as the line allows on a serial line, %1 ms over Modbus TCP (a gateway serves others too)")
                                         .arg(kTcpPollInterval.count()));
    // No stored interval is looked up as -1 and finds "Default". The 0 in the text is only there
    // to build the argument in that case and is not shown, because -1 is always among the items.
    // Selecting before the connection below keeps the stored value from being written straight
    // back.
    select_interval(sample_interval_box_, stored.poll_interval ? int(stored.poll_interval->count()) : -1,
                    QStringLiteral("%1 ms").arg(stored.poll_interval ? stored.poll_interval->count() : 0));
    connect(sample_interval_box_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int ms = sample_interval_box_->itemData(index).toInt();
        // Only a negative number turns into "no choice of its own"; 0 is passed on as a real
        // interval, the one for sampling as fast as the line allows.
        set_sample_interval(ms < 0 ? std::nullopt : std::optional(std::chrono::milliseconds(ms)));
    });
    single_reads_box_ = new QCheckBox(QStringLiteral("One register a request"), this);
    single_reads_box_->setObjectName(QStringLiteral("trendSingleReads"));
    single_reads_box_->setGeometry(10, 292, 220, 22);
    single_reads_box_->setToolTip(QStringLiteral("The plain cycle: no block reads (a drive that refuses them is read so anyway)"));
    // Set before the connection, so restoring the tick does not store the settings again.
    single_reads_box_->setChecked(stored.single_reads);
    connect(single_reads_box_, &QCheckBox::toggled, this, [this](bool on) { set_single_reads(on); });

    pause_button_ = new QPushButton(QStringLiteral("Pause"), this);
    pause_button_->setObjectName(QStringLiteral("trendPause"));
    pause_button_->setGeometry(10, 318, 220, 28);
    connect(pause_button_, &QPushButton::clicked, this, [this] { set_paused(!paused_); });

    auto* csv_button = new QPushButton(QStringLiteral("Export CSV…"), this);
    csv_button->setGeometry(10, 350, 107, 28);
    connect(csv_button, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export samples"), QStringLiteral("trend.csv"),
                                                          QStringLiteral("CSV files (*.csv)"));
        // An empty path means the dialog was cancelled, which is no error and needs no message.
        if (path.isEmpty())
            return;
        if (const QString error = export_csv(path); !error.isEmpty())
            QMessageBox::warning(this, QStringLiteral("Export CSV"), error);
    });
    auto* png_button = new QPushButton(QStringLiteral("Export PNG…"), this);
    png_button->setGeometry(123, 350, 107, 28);
    connect(png_button, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export plot"), QStringLiteral("trend.png"),
                                                          QStringLiteral("PNG pictures (*.png)"));
        if (path.isEmpty())
            return;
        if (const QString error = export_png(path); !error.isEmpty())
            QMessageBox::warning(this, QStringLiteral("Export PNG"), error);
    });

    record_button_ = new QPushButton(QStringLiteral("Record…"), this);
    record_button_->setObjectName(QStringLiteral("trendRecord"));
    record_button_->setGeometry(10, 382, 107, 28);
    connect(record_button_, &QPushButton::clicked, this, [this] {
        // One button serves both directions: what a click does depends on whether a recording is
        // active at that moment, not on the button's text. A recording that ended by itself is
        // therefore followed by the file dialog again.
        if (recording()) {
            stop_recording();
            return;
        }
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Record samples"), QStringLiteral("recording.csv"),
                                                          QStringLiteral("CSV files (*.csv)"));
        if (path.isEmpty())
            return;
        if (const QString error = start_recording(path); !error.isEmpty())
            QMessageBox::warning(this, QStringLiteral("Record"), error);
    });
    record_interval_box_ = new QComboBox(this);
    record_interval_box_->setObjectName(QStringLiteral("trendRecordInterval"));
    record_interval_box_->setGeometry(123, 382, 107, 28);
    record_interval_box_->setToolTip(QStringLiteral("A row per sample, or a row per interval with the minimum, the "
                                                    "maximum and the last value of each series in it"));
    for (const IntervalChoice& choice : kRecordIntervals)
        record_interval_box_->addItem(QString::fromUtf8(choice.text), choice.ms);
    // Goes to recording_ directly, as set_record_interval would also write the settings back and
    // needs the box already filled.
    recording_.set_interval(stored.record_interval);
    // A stored interval outside the list gets an item of its own: 2000 ms shows as "2000 ms rows".
    select_interval(record_interval_box_, int(stored.record_interval.count()),
                    QStringLiteral("%1 ms rows").arg(stored.record_interval.count()));
    connect(record_interval_box_, &QComboBox::currentIndexChanged, this, [this](int index) {
        set_record_interval(std::chrono::milliseconds(record_interval_box_->itemData(index).toInt()));
    });
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("trendStatus"));
    status_->setGeometry(10, 412, 230, 34);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    status_->setWordWrap(true);

    capture_box_ = new QCheckBox(QStringLiteral("Capture on fault"), this);
    capture_box_->setObjectName(QStringLiteral("trendCapture"));
    capture_box_->setGeometry(10, 448, 140, 24);
    connect(capture_box_, &QCheckBox::toggled, this, [this](bool on) {
        QString folder = capture_folder_;
        // Arming needs somewhere to write, so a folder is asked for when none is known yet.
        // Cancelling leaves it empty, and the call below then passes "not armed" although the box
        // was just ticked. Unticking never opens the dialog.
        if (on && folder.isEmpty())
            folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Folder for fault captures"));
        set_capture(on && !folder.isEmpty(), folder);
    });
    folder_button_ = new QPushButton(QStringLiteral("Folder…"), this);
    folder_button_->setGeometry(150, 446, 80, 26);
    connect(folder_button_, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Folder for fault captures"), capture_folder_);
        // A cancelled dialog keeps the folder in use. Choosing another one passes the armed state
        // on unchanged, so it neither starts nor ends the watch.
        if (!folder.isEmpty())
            set_capture(capture_armed_, folder);
    });
    auto* before_caption = new QLabel(QStringLiteral("Before"), this);
    before_caption->setGeometry(10, 476, 45, 24);
    before_box_ = new QSpinBox(this);
    before_box_->setGeometry(55, 474, 70, 26);
    before_box_->setRange(1, 3600);
    // The 60 s here and the 10 s below equal the defaults in FaultWatch. They are set before the
    // signals are connected, so set_capture_span does not hear of them; changing one place means
    // changing the other.
    before_box_->setValue(60);
    before_box_->setSuffix(QStringLiteral(" s"));
    auto* after_caption = new QLabel(QStringLiteral("After"), this);
    after_caption->setGeometry(132, 476, 35, 24);
    after_box_ = new QSpinBox(this);
    after_box_->setGeometry(167, 474, 63, 26);
    after_box_->setRange(1, 3600);
    after_box_->setValue(10);
    after_box_->setSuffix(QStringLiteral(" s"));
    // Both boxes share this handler and each change passes both values, so the two halves of the
    // span cannot get out of step.
    auto span_changed = [this] {
        set_capture_span(std::chrono::seconds(before_box_->value()), std::chrono::seconds(after_box_->value()));
    };
    connect(before_box_, &QSpinBox::valueChanged, this, span_changed);
    connect(after_box_, &QSpinBox::valueChanged, this, span_changed);

    readout_ = new QLabel(QStringLiteral("Move the mouse over the plot to read values."), this);
    readout_->setObjectName(QStringLiteral("trendReadout"));
    readout_->setGeometry(10, 504, 230, 110);
    readout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    readout_->setWordWrap(true);
    // Lets the user mark and copy the values read at the cursor.
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

// Writes all three settings together, collected from the objects that use them rather than from
// the widgets. A setter must therefore apply its new value first and call this last, or the old
// value is stored.
void TrendPage::store_sampling() const
{
    SamplingSettings settings;
    settings.poll_interval = poll_interval_choice();
    settings.single_reads = poll_single_reads();
    settings.record_interval = recording_.interval();
    store_sampling_settings(settings);
}

// Used by the box and by callers alike. When a caller brings a value the box does not show,
// selecting it emits the signal and runs this method once more with the same value; that inner
// call finds the box in agreement and only applies and stores again.
void TrendPage::set_sample_interval(std::optional<std::chrono::milliseconds> interval)
{
    set_poll_interval(interval);
    // No interval becomes -1, the item data of "Default", so the text built from it below is never
    // added as an item.
    const int ms = interval ? int(interval->count()) : -1;
    select_interval(sample_interval_box_, ms, QStringLiteral("%1 ms").arg(ms));
    store_sampling();
}

void TrendPage::set_single_reads(bool single)
{
    set_poll_single_reads(single);
    // Ticking the box emits toggled and enters this method a second time with the same value,
    // where this test is false and the recursion stops.
    if (single_reads_box_->isChecked() != single)
        single_reads_box_->setChecked(single);
    store_sampling();
}

void TrendPage::set_record_interval(std::chrono::milliseconds interval)
{
    // Negative intervals become 0, a row for every sample. The box is then set from the interval
    // read back, so it shows what the recording holds and not what was asked for.
    recording_.set_interval(std::max(interval, std::chrono::milliseconds(0)));
    select_interval(record_interval_box_, int(recording_.interval().count()),
                    QStringLiteral("%1 ms rows").arg(recording_.interval().count()));
    store_sampling();
}
