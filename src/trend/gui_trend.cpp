#include "trend/gui_trend.h"

#include "catalog/model_registry.h"
#include "catalog/monitor_names.h"
#include "link/modbus.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <fstream>

QWidget* pnlTrend = nullptr;

namespace {

TrendPage* the_page = nullptr;
std::atomic<bool> capture_armed_anywhere {false};

const std::array<QColor, kTrendSeries> kColors {
    QColor(200, 30, 30), QColor(30, 90, 200), QColor(20, 150, 60), QColor(220, 130, 0),
    QColor(140, 50, 180), QColor(0, 150, 160), QColor(120, 120, 120),
};

double seconds_since_epoch(std::chrono::system_clock::time_point t)
{
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// What each series shows now, from the sample's chosen items and the active catalogue.
std::array<TrendSeriesInfo, kTrendSeries> series_of(const PollSample& sample)
{
    std::array<TrendSeriesInfo, kTrendSeries> series;
    series[0] = {"Running frequency", "Hz"};
    const auto& list = ZOLT_data_main.ZOLT_display;
    // Named as the selectors offer them: two items of one name differ by their registers.
    const std::vector<std::string> names = monitor_choice_names(list);
    for (size_t slot = 0; slot < sample.items.size(); ++slot) {
        const auto item = sample.items[slot];
        if (!item || *item < 0 || size_t(*item) >= list.size())
            continue;
        series[slot + 1] = {names[size_t(*item)], list[size_t(*item)].unit};
    }
    return series;
}

QString series_caption(int index, const TrendSeriesInfo& info)
{
    const QString name = info.name.empty() ? QStringLiteral("(nothing chosen)") : QString::fromStdString(series_label(info));
    return index == 0 ? name : QStringLiteral("%1: %2").arg(index).arg(name);
}

// The value of a graph nearest to a time; none without data.
std::optional<double> value_at(const QCPGraph* graph, double time_s)
{
    const auto data = graph->data();
    if (data->isEmpty())
        return std::nullopt;
    auto it = data->findBegin(time_s, false);
    if (it == data->constEnd())
        --it;
    if (it != data->constBegin()) {
        auto before = it - 1;
        if (std::abs(before->key - time_s) < std::abs(it->key - time_s))
            it = before;
    }
    if (std::isnan(it->value))
        return std::nullopt;
    return it->value;
}

// Switches the page to "paused" when the user drags or zooms the plot.
class ViewWatch : public QObject {
public:
    ViewWatch(QObject* parent, std::function<void()> moved, std::function<void()> left)
        : QObject(parent), moved_(std::move(moved)), left_(std::move(left))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel
            || (event->type() == QEvent::MouseButtonPress
                && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton))
            moved_();
        if (event->type() == QEvent::Leave)
            left_();
        return false;
    }

private:
    std::function<void()> moved_;
    std::function<void()> left_;
};

} // namespace

TrendPage::TrendPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trendPage"));
    auto* title = new QLabel(QStringLiteral("TREND"), this);
    title->setGeometry(10, 5, 220, 24);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSize(12);
    title->setFont(bold);

    auto* shown_caption = new QLabel(QStringLiteral("Series"), this);
    shown_caption->setGeometry(10, 35, 220, 20);
    for (int i = 0; i < kTrendSeries; ++i) {
        auto* box = new QCheckBox(series_caption(i, {}), this);
        box->setGeometry(10, 56 + i * 24, 230, 22);
        box->setChecked(true);
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, kColors[size_t(i)]);
        box->setPalette(palette);
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { set_series_shown(i, on); });
        shows_[size_t(i)] = box;
    }
    shows_[0]->setText(series_caption(0, {"Running frequency", "Hz"}));

    auto* scales_caption = new QLabel(QStringLiteral("Scales"), this);
    scales_caption->setGeometry(10, 226, 100, 24);
    scales_box_ = new QComboBox(this);
    scales_box_->setGeometry(110, 224, 120, 28);
    scales_box_->addItem(QStringLiteral("One per unit"), int(Scales::PerUnit));
    scales_box_->addItem(QStringLiteral("One per series"), int(Scales::PerSeries));
    scales_box_->addItem(QStringLiteral("One for all"), int(Scales::Shared));
    connect(scales_box_, &QComboBox::currentIndexChanged, this,
            [this](int index) { set_scales(Scales(scales_box_->itemData(index).toInt())); });

    auto* window_caption = new QLabel(QStringLiteral("Time window"), this);
    window_caption->setGeometry(10, 256, 100, 24);
    window_box_ = new QComboBox(this);
    window_box_->setGeometry(110, 254, 120, 28);
    window_box_->addItem(QStringLiteral("Last 1 min"), 60);
    window_box_->addItem(QStringLiteral("Last 5 min"), 300);
    window_box_->addItem(QStringLiteral("Last 30 min"), 1800);
    window_box_->addItem(QStringLiteral("Last 1 h"), 3600);
    window_box_->addItem(QStringLiteral("Last 8 h"), 8 * 3600);
    connect(window_box_, &QComboBox::currentIndexChanged, this,
            [this](int index) { set_window(std::chrono::seconds(window_box_->itemData(index).toInt())); });

    pause_button_ = new QPushButton(QStringLiteral("Pause"), this);
    pause_button_->setObjectName(QStringLiteral("trendPause"));
    pause_button_->setGeometry(10, 288, 220, 30);
    connect(pause_button_, &QPushButton::clicked, this, [this] { set_paused(!paused_); });

    auto* csv_button = new QPushButton(QStringLiteral("Export CSV…"), this);
    csv_button->setGeometry(10, 322, 107, 30);
    connect(csv_button, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export samples"), QStringLiteral("trend.csv"),
                                                          QStringLiteral("CSV files (*.csv)"));
        if (path.isEmpty())
            return;
        if (const QString error = export_csv(path); !error.isEmpty())
            QMessageBox::warning(this, QStringLiteral("Export CSV"), error);
    });
    auto* png_button = new QPushButton(QStringLiteral("Export PNG…"), this);
    png_button->setGeometry(123, 322, 107, 30);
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
    record_button_->setGeometry(10, 356, 220, 30);
    connect(record_button_, &QPushButton::clicked, this, [this] {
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
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("trendStatus"));
    status_->setGeometry(10, 388, 230, 36);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    status_->setWordWrap(true);

    capture_box_ = new QCheckBox(QStringLiteral("Capture on fault"), this);
    capture_box_->setObjectName(QStringLiteral("trendCapture"));
    capture_box_->setGeometry(10, 428, 140, 24);
    connect(capture_box_, &QCheckBox::toggled, this, [this](bool on) {
        QString folder = capture_folder_;
        if (on && folder.isEmpty())
            folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Folder for fault captures"));
        set_capture(on && !folder.isEmpty(), folder);
    });
    folder_button_ = new QPushButton(QStringLiteral("Folder…"), this);
    folder_button_->setGeometry(150, 426, 80, 28);
    connect(folder_button_, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Folder for fault captures"), capture_folder_);
        if (!folder.isEmpty())
            set_capture(capture_armed_, folder);
    });
    auto* before_caption = new QLabel(QStringLiteral("Before"), this);
    before_caption->setGeometry(10, 458, 45, 24);
    before_box_ = new QSpinBox(this);
    before_box_->setGeometry(55, 456, 70, 28);
    before_box_->setRange(1, 3600);
    before_box_->setValue(60);
    before_box_->setSuffix(QStringLiteral(" s"));
    auto* after_caption = new QLabel(QStringLiteral("After"), this);
    after_caption->setGeometry(132, 458, 35, 24);
    after_box_ = new QSpinBox(this);
    after_box_->setGeometry(167, 456, 63, 28);
    after_box_->setRange(1, 3600);
    after_box_->setValue(10);
    after_box_->setSuffix(QStringLiteral(" s"));
    auto span_changed = [this] {
        set_capture_span(std::chrono::seconds(before_box_->value()), std::chrono::seconds(after_box_->value()));
    };
    connect(before_box_, &QSpinBox::valueChanged, this, span_changed);
    connect(after_box_, &QSpinBox::valueChanged, this, span_changed);

    readout_ = new QLabel(QStringLiteral("Move the mouse over the plot to read values."), this);
    readout_->setObjectName(QStringLiteral("trendReadout"));
    readout_->setGeometry(10, 490, 230, 120);
    readout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    readout_->setWordWrap(true);
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    plot_ = new QCustomPlot(this);
    plot_->setObjectName(QStringLiteral("trendPlot"));
    plot_->setGeometry(245, 5, 1025, 605);
    plot_->setNoAntialiasingOnDrag(true);
    auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
    ticker->setDateTimeFormat(QStringLiteral("hh:mm:ss"));
    plot_->xAxis->setTicker(ticker);
    plot_->xAxis->setLabel(QStringLiteral("Time"));
    // The legend sits in a row of its own under the plot, clear of the data.
    plot_->legend->setVisible(true);
    plot_->axisRect()->insetLayout()->take(plot_->legend);
    plot_->plotLayout()->addElement(1, 0, plot_->legend);
    plot_->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plot_->legend->setWrap(4);
    plot_->plotLayout()->setRowStretchFactor(1, 0.001);
    plot_->legend->setBorderPen(Qt::NoPen);
    for (int i = 0; i < kTrendSeries; ++i) {
        for (int side = 0; side < 2; ++side) {
            QCPAxis* own = i == 0 ? plot_->yAxis
                                  : plot_->axisRect()->addAxis(side == 0 ? QCPAxis::atLeft : QCPAxis::atRight);
            own->setBasePen(QPen(kColors[size_t(i)]));
            own->setTickPen(QPen(kColors[size_t(i)]));
            own->setSubTickPen(QPen(kColors[size_t(i)]));
            own->setTickLabelColor(kColors[size_t(i)]);
            own->setLabelColor(kColors[size_t(i)]);
            own->setVisible(false);
            side_axes_[size_t(i)][size_t(side)] = own;
        }
        axes_[size_t(i)] = side_axes_[size_t(i)][0];
        QCPGraph* g = plot_->addGraph(plot_->xAxis, plot_->yAxis);
        g->setPen(QPen(kColors[size_t(i)], 1));
        g->setName(shows_[size_t(i)]->text());
        g->setAdaptiveSampling(true);
        graphs_[size_t(i)] = g;
    }
    cursor_ = new QCPItemStraightLine(plot_);
    cursor_->setPen(QPen(Qt::black, 1, Qt::DashLine));
    cursor_->setVisible(false);
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_->installEventFilter(new ViewWatch(plot_, [this] { user_moved_view(); }, [this] { clear_cursor(); }));
    plot_->setMouseTracking(true);
    connect(plot_, &QCustomPlot::mouseMove, this,
            [this](QMouseEvent* event) { place_cursor(plot_->xAxis->pixelToCoord(event->position().x())); });
    connect(plot_, &QCustomPlot::afterReplot, this, [this] { ++replots_; });
    // A view the user drags or zooms is drawn afresh from the store; the live view is refilled
    // by its redraw.
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
        if (paused_)
            refill_lines();
    });
    arrange_axes();

    redraw_timer_ = new QTimer(this);
    redraw_timer_->setInterval(kRedrawIntervalMs);
    connect(redraw_timer_, &QTimer::timeout, this, [this] { redraw(); });
    redraw_timer_->start();
}

TrendPage::~TrendPage()
{
    if (capture_armed_)
        capture_armed_anywhere = false;
}

const std::array<TrendSeriesInfo, kTrendSeries>& TrendPage::series_for(const PollSample& sample)
{
    const auto& list = ZOLT_data_main.ZOLT_display;
    if (!series_choice_ || series_choice_->items != sample.items || series_choice_->list != list.data()
        || series_choice_->list_size != list.size() || series_choice_->model != ZOLT_data_main.ZOLT_model_name)
        series_choice_ = SeriesChoice {sample.items, ZOLT_data_main.ZOLT_model_name, list.data(), list.size(), series_of(sample)};
    return series_choice_->series;
}

void TrendPage::take_sample(const PollSample& sample)
{
    TrendRow row;
    row.time = sample.time;
    row.values[0] = sample.frequency_hz;
    for (size_t slot = 0; slot < sample.monitors.size(); ++slot)
        row.values[slot + 1] = sample.monitors[slot];
    if (const unsigned changed = recorder_.add(row, series_for(sample)))
        apply_series_info(changed);
    if (recording())
        record(row);
    if (capture_armed_)
        if (const auto span = fault_watch_.take(row.time, sample.fault_code))
            save_capture(*span);
    dirty_ = true;
}

void TrendPage::set_capture(bool armed, const QString& folder)
{
    capture_folder_ = folder;
    folder_button_->setToolTip(folder);
    if (armed != capture_armed_)
        fault_watch_.reset();
    capture_armed_ = armed;
    capture_armed_anywhere = armed;
    if (capture_box_->isChecked() != armed)
        capture_box_->setChecked(armed);
    if (armed)
        show_status(QStringLiteral("Capture on fault into %1").arg(folder));
}

void TrendPage::set_capture_span(std::chrono::seconds before, std::chrono::seconds after)
{
    fault_watch_.set_span(before, after);
    if (before_box_->value() != int(before.count()))
        before_box_->setValue(int(before.count()));
    if (after_box_->value() != int(after.count()))
        after_box_->setValue(int(after.count()));
}

void TrendPage::save_capture(const FaultCaptureSpan& span)
{
    const QString base = QDir(capture_folder_).filePath(QString::fromStdString(fault_capture_name(span.code, span.fault)));
    const double from = seconds_since_epoch(span.from);
    const double to = seconds_since_epoch(span.to);
    std::ofstream out((base + QStringLiteral(".csv")).toStdString(), std::ios::binary);
    recorder_.write_csv(out, from, to);
    out.flush();
    if (!out) {
        show_status(QStringLiteral("Fault %1: cannot write %2.csv").arg(span.code).arg(base));
        return;
    }
    // The picture shows the same span; the view the user had comes back afterwards.
    const QCPRange view = plot_->xAxis->range();
    const bool was_paused = paused_;
    paused_ = true;
    plot_->xAxis->setRange(from, to);
    refill_lines();
    fit_value_axes();
    const bool picture = plot_->savePng(base + QStringLiteral(".png"), plot_->width(), plot_->height());
    plot_->xAxis->setRange(view);
    paused_ = was_paused;
    refill_lines();
    fit_value_axes();
    dirty_ = true;
    last_capture_ = base;
    show_status(QStringLiteral("Fault %1 captured: %2.csv%3")
                    .arg(span.code)
                    .arg(base, picture ? QStringLiteral(" and .png") : QStringLiteral(" (the picture failed)")));
}

QString TrendPage::start_recording(const QString& path)
{
    record_columns_.clear();
    record_series_ = recorder_.series();
    record_series_[0] = {"Running frequency", "Hz"};
    const std::string error = record_file_.open(path.toStdString(), series_labels(record_series_, &record_columns_));
    if (!error.empty())
        return QString::fromStdString(error);
    record_button_->setText(QStringLiteral("Stop"));
    show_status(status_text());
    return {};
}

void TrendPage::stop_recording()
{
    if (!recording())
        return;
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

// A column keeps the item it was recorded for: where a slot now shows another item, its field
// stays empty.
void TrendPage::record(const TrendRow& row)
{
    std::vector<std::optional<double>> values;
    values.reserve(record_columns_.size());
    for (int i : record_columns_)
        values.push_back(recorder_.series()[size_t(i)] == record_series_[size_t(i)] ? row.values[size_t(i)] : std::nullopt);
    if (const std::string error = record_file_.append(row.time, values); !error.empty()) {
        record_button_->setText(QStringLiteral("Record…"));
        show_status(QString::fromStdString(error));
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - status_shown_ >= std::chrono::seconds(1)) {
        status_shown_ = now;
        show_status(status_text());
    }
}

void TrendPage::show_status(const QString& text)
{
    status_->setText(text);
    status_->setToolTip(text);
}

void TrendPage::apply_series_info(unsigned changed)
{
    for (int i = 0; i < kTrendSeries; ++i) {
        if (!(changed & (1u << i)))
            continue;
        const TrendSeriesInfo& info = recorder_.series()[size_t(i)];
        const QString caption = series_caption(i, info);
        shows_[size_t(i)]->setText(caption);
        graphs_[size_t(i)]->setName(caption);
        graphs_[size_t(i)]->data()->clear();
        for (QCPAxis* axis : side_axes_[size_t(i)])
            axis->setLabel(QString::fromStdString(info.unit.empty() ? info.name : info.unit));
    }
    arrange_axes();
}

// The graphs hold only what the view shows, drawn from the store: at most two points per pixel
// column, whatever the time the store holds.
void TrendPage::refill_lines()
{
    const QCPRange x = plot_->xAxis->range();
    const int columns = std::max(1, plot_->axisRect()->width());
    for (int i = 0; i < kTrendSeries; ++i) {
        QCPGraph* g = graphs_[size_t(i)];
        if (!g->visible()) {
            g->data()->clear();
            continue;
        }
        const TrendLine line = recorder_.line(i, x.lower, x.upper, columns);
        // A line with more points than pixel columns is an envelope of tall strokes: smoothing
        // its edges shows nothing but costs most of the redraw. Sparse lines stay smooth.
        g->setAntialiased(line.keys.size() <= size_t(columns));
        g->setData(QVector<double>(line.keys.begin(), line.keys.end()),
                   QVector<double>(line.values.begin(), line.values.end()), true);
    }
}

void TrendPage::redraw()
{
    if (paused_ || !dirty_ || !isVisible())
        return;
    dirty_ = false;
    const double newest = recorder_.empty() ? seconds_since_epoch(std::chrono::system_clock::now())
                                            : seconds_since_epoch(recorder_.newest());
    plot_->xAxis->setRange(newest - double(window_.count()), newest);
    refill_lines();
    fit_value_axes();
    plot_->replot();
}

void TrendPage::fit_value_axes()
{
    // The visible data range per value axis, over the time range shown.
    std::array<std::optional<QCPRange>, kTrendSeries> wanted;
    for (QCPGraph* g : graphs_) {
        if (!g->visible() || g->data()->isEmpty())
            continue;
        const size_t a = size_t(std::find(axes_.begin(), axes_.end(), g->valueAxis()) - axes_.begin());
        bool found = false;
        const QCPRange range = g->getValueRange(found, QCP::sdBoth, plot_->xAxis->range());
        if (!found || a >= wanted.size())
            continue;
        if (wanted[a])
            wanted[a]->expand(range);
        else
            wanted[a] = range;
    }
    for (size_t a = 0; a < wanted.size(); ++a) {
        if (!wanted[a])
            continue;
        const double margin = std::max(wanted[a]->size() * 0.05, 0.5);
        axes_[a]->setRange(wanted[a]->lower - margin, wanted[a]->upper + margin);
    }
}

void TrendPage::arrange_axes()
{
    // The axis each series uses: its own, the first shown series' with the same unit, or the
    // shared one (series 0's).
    std::array<bool, kTrendSeries> shown {};
    for (int i = 0; i < kTrendSeries; ++i)
        shown[size_t(i)] = shows_[size_t(i)]->isChecked() && (i == 0 || !recorder_.series()[size_t(i)].name.empty());
    std::array<int, kTrendSeries> axis_of {};
    for (int i = 0; i < kTrendSeries; ++i) {
        axis_of[size_t(i)] = scales_ == Scales::PerSeries ? i : 0;
        if (scales_ != Scales::PerUnit)
            continue;
        axis_of[size_t(i)] = i;
        const std::string& unit = i == 0 ? std::string("Hz") : recorder_.series()[size_t(i)].unit;
        for (int j = 0; j < i && !unit.empty(); ++j) {
            const std::string& other = j == 0 ? std::string("Hz") : recorder_.series()[size_t(j)].unit;
            if (other == unit && shown[size_t(j)]) {
                axis_of[size_t(i)] = j;
                break;
            }
        }
    }
    std::array<bool, kTrendSeries> used {};
    for (int i = 0; i < kTrendSeries; ++i)
        if (shown[size_t(i)])
            used[size_t(axis_of[size_t(i)])] = true;
    // The scales in use take the right and the left side in turn after the shared scale (series
    // 0's, always on the left), so a second unit is always on the other side.
    int placed = 1;
    for (int a = 0; a < kTrendSeries; ++a) {
        const size_t side = a == 0 ? 0 : size_t(placed % 2);
        if (a != 0 && used[size_t(a)])
            ++placed;
        for (QCPAxis* axis : side_axes_[size_t(a)])
            if (a != 0)
                axis->setVisible(false);
        QCPAxis* chosen = side_axes_[size_t(a)][side];
        if (chosen != axes_[size_t(a)])
            chosen->setRange(axes_[size_t(a)]->range());
        axes_[size_t(a)] = chosen;
        axes_[size_t(a)]->setVisible(a == 0 || used[size_t(a)]);
    }
    for (int i = 0; i < kTrendSeries; ++i) {
        QCPGraph* g = graphs_[size_t(i)];
        shows_[size_t(i)]->setEnabled(i == 0 || !recorder_.series()[size_t(i)].name.empty());
        g->setVisible(shown[size_t(i)]);
        if (shown[size_t(i)])
            g->addToLegend();
        else
            g->removeFromLegend();
        g->setValueAxis(axes_[size_t(axis_of[size_t(i)])]);
    }
    const bool one_scale = scales_ == Scales::Shared;
    plot_->yAxis->setLabel(one_scale ? QString() : QStringLiteral("Hz"));
    const QColor shared_color = one_scale ? QColor(Qt::black) : kColors[0];
    plot_->yAxis->setBasePen(QPen(shared_color));
    plot_->yAxis->setTickPen(QPen(shared_color));
    plot_->yAxis->setSubTickPen(QPen(shared_color));
    plot_->yAxis->setTickLabelColor(shared_color);
    plot_->yAxis->setLabelColor(shared_color);
    plot_->axisRect()->setRangeDragAxes({plot_->xAxis}, {});
    plot_->axisRect()->setRangeZoomAxes({plot_->xAxis}, {});
    dirty_ = true;
    if (paused_) {
        refill_lines();
        fit_value_axes();
        plot_->replot();
    }
}

void TrendPage::set_paused(bool paused)
{
    paused_ = paused;
    pause_button_->setText(paused ? QStringLiteral("Resume (live)") : QStringLiteral("Pause"));
    if (!paused) {
        dirty_ = true;
        redraw();
    }
}

void TrendPage::user_moved_view()
{
    if (!paused_)
        set_paused(true);
}

void TrendPage::set_window(std::chrono::seconds window)
{
    window_ = window;
    for (int i = 0; i < window_box_->count(); ++i)
        if (window_box_->itemData(i).toInt() == int(window.count()))
            window_box_->setCurrentIndex(i);
    dirty_ = true;
    if (paused_) {
        const double upper = plot_->xAxis->range().upper;
        plot_->xAxis->setRange(upper - double(window.count()), upper);
        fit_value_axes();
        plot_->replot();
    }
}

void TrendPage::set_scales(Scales scales)
{
    scales_ = scales;
    const int index = scales_box_->findData(int(scales));
    if (scales_box_->currentIndex() != index)
        scales_box_->setCurrentIndex(index);
    arrange_axes();
}

void TrendPage::clear_cursor()
{
    cursor_->setVisible(false);
    readout_->setText(QStringLiteral("Move the mouse over the plot to read values."));
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

QString TrendPage::readout_text() const { return readout_->text(); }

void TrendPage::set_series_shown(int series, bool shown)
{
    if (series < 0 || series >= kTrendSeries)
        return;
    if (shows_[size_t(series)]->isChecked() != shown)
        shows_[size_t(series)]->setChecked(shown);
    arrange_axes();
}

QString TrendPage::place_cursor(double time_s)
{
    cursor_->point1->setCoords(time_s, 0);
    cursor_->point2->setCoords(time_s, 1);
    cursor_->setVisible(true);
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(time_s * 1000)));
    QString text = when.toString(QStringLiteral("hh:mm:ss.zzz"));
    for (int i = 0; i < kTrendSeries; ++i) {
        const QCPGraph* g = graphs_[size_t(i)];
        if (!g->visible())
            continue;
        const auto value = value_at(g, time_s);
        text += QStringLiteral("\n%1 = %2").arg(g->name(), value ? QString::number(*value, 'g', 8) : QStringLiteral("—"));
    }
    readout_->setText(text);
    plot_->replot(QCustomPlot::rpQueuedReplot);
    return text;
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

QString TrendPage::picture_title() const
{
    // The model, the drive's port and address, and the time range shown (the units are on the
    // scales and in the legend).
    const QCPRange x = plot_->xAxis->range();
    auto time_text = [](double s) {
        return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(s * 1000))).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    };
    QString drive = QString::fromStdString(ZOLT_data_main.ZOLT_model_name);
    if (const auto link = current_client()) {
        const Modbusinis& at = link->settings();
        drive += QStringLiteral("   %1 %2 %3")
                     .arg(QString::fromStdString(at.Address), link->is_tcp() ? QStringLiteral("unit") : QStringLiteral("slave"))
                     .arg(at.InverterAddress);
    }
    return QStringLiteral("%1   %2 – %3").arg(drive, time_text(x.lower), time_text(x.upper));
}

QString TrendPage::export_png(const QString& path) const
{
    auto* title = new QCPTextElement(plot_, picture_title());
    plot_->plotLayout()->insertRow(0);
    plot_->plotLayout()->addElement(0, 0, title);
    const bool saved = plot_->savePng(path, plot_->width(), plot_->height());
    plot_->plotLayout()->remove(title);
    plot_->plotLayout()->simplify();
    plot_->replot(QCustomPlot::rpQueuedReplot);
    if (!saved)
        return QStringLiteral("Cannot write the picture %1").arg(path);
    return {};
}

void Gui_trend(QWidget* page)
{
    if (the_page)
        return;
    the_page = new TrendPage(page);
    the_page->setGeometry(0, 0, 1280, 620);
    the_page->show();  // the panel may be on screen already
}

TrendPage* trend_page() { return the_page; }

bool trend_capture_armed() { return capture_armed_anywhere.load(); }
