// The trend page's plot: its graphs and scales, the live and the paused view, the cursor and
// its readout, and the exported picture.
#include "trend/gui_trend.h"

#include "trend/gui_trend_parts.h"

#include "catalog/model_registry.h"
#include "link/modbus.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <vector>

namespace {

// The value of a graph nearest to a time; none without data.
std::optional<double> graph_value_at(const QCPGraph* graph, double time_s)
{
    const auto data = graph->data();
    if (data->isEmpty())
        return std::nullopt;
    // Without the expanded range this gives the first point at or after the time, or the end when
    // all points are earlier; the step back then lands on the last point.
    auto it = data->findBegin(time_s, false);
    if (it == data->constEnd())
        --it;
    // The point before may be the closer one. With points at 10.0 and 10.4 and a time of 10.1 the
    // search gives 10.4, 0.3 away, and 10.0 wins with 0.1. On a tie the later point stays.
    if (it != data->constBegin()) {
        auto before = it - 1;
        if (std::abs(before->key - time_s) < std::abs(it->key - time_s))
            it = before;
    }
    // A NaN is a gap in the line, not a value, so the readout shows a dash there.
    if (std::isnan(it->value))
        return std::nullopt;
    return it->value;
}

// Switches the page to "paused" when the user drags or zooms the plot.
class ViewWatch : public QObject {
public:
    // Made a child of the object it is given, so it lives as long as the plot whose events it
    // watches.
    ViewWatch(QObject* parent, std::function<void()> moved, std::function<void()> left)
        : QObject(parent), moved_(std::move(moved)), left_(std::move(left))
    {
    }

protected:
    // Sees each event before the plot does and returns false, so the plot still handles it. The
    // order matters: the page is already paused when the plot changes its time range, and the
    // rangeChanged handler refills the lines only while paused. The left press itself pauses,
    // before any dragging.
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

// Creates everything the other methods here rely on and needs the check boxes to exist, whose
// texts name the graphs. Which axis a graph uses and which axes are visible is left to
// arrange_axes, which must follow before the first drawing.
void TrendPage::build_plot()
{
    const auto& colors = trend_colors();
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
    // Entries fill a row before starting the next, so seven series give rows of four and three.
    plot_->legend->setWrap(4);
    // A stretch factor close to zero keeps the legend row at the height it needs and leaves the
    // rest to the plot.
    plot_->plotLayout()->setRowStretchFactor(1, 0.001);
    plot_->legend->setBorderPen(Qt::NoPen);
    for (int i = 0; i < kTrendSeries; ++i) {
        for (int side = 0; side < 2; ++side) {
            // Series 0 has the plot's own left axis in both places, so picking either side gives
            // the same axis. Each other series gets a left and a right one, of which arrange_axes
            // uses at most one at a time.
            QCPAxis* own = i == 0 ? plot_->yAxis
                                  : plot_->axisRect()->addAxis(side == 0 ? QCPAxis::atLeft : QCPAxis::atRight);
            own->setBasePen(QPen(colors[size_t(i)]));
            own->setTickPen(QPen(colors[size_t(i)]));
            own->setSubTickPen(QPen(colors[size_t(i)]));
            own->setTickLabelColor(colors[size_t(i)]);
            own->setLabelColor(colors[size_t(i)]);
            own->setVisible(false);
            side_axes_[size_t(i)][size_t(side)] = own;
        }
        axes_[size_t(i)] = side_axes_[size_t(i)][0];
        QCPGraph* g = plot_->addGraph(plot_->xAxis, plot_->yAxis);
        g->setPen(QPen(colors[size_t(i)], 1));
        g->setName(shows_[size_t(i)]->text());
        g->setAdaptiveSampling(true);
        graphs_[size_t(i)] = g;
        // The lower edge of the band. It is kept out of the legend so that a series has a single
        // entry there.
        QCPGraph* low = plot_->addGraph(plot_->xAxis, plot_->yAxis);
        low->setPen(QPen(colors[size_t(i)], 1));
        low->removeFromLegend();
        low->setAntialiased(false);
        band_lows_[size_t(i)] = low;
    }
    cursor_ = new QCPItemStraightLine(plot_);
    cursor_->setPen(QPen(Qt::black, 1, Qt::DashLine));
    cursor_->setVisible(false);
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_->installEventFilter(new ViewWatch(plot_, [this] { user_moved_view(); }, [this] { clear_cursor(); }));
    // Without tracking, Qt reports mouse moves only while a button is held, and the cursor would
    // not follow the pointer.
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
}

void TrendPage::apply_series_info(unsigned changed)
{
    for (int i = 0; i < kTrendSeries; ++i) {
        // One bit per series: changed = 5 touches series 0 and 2 and leaves the others with their
        // points.
        if (!(changed & (1u << i)))
            continue;
        const TrendSeriesInfo& info = recorder_.series()[size_t(i)];
        const QString caption = trend_series_caption(i, info);
        shows_[size_t(i)]->setText(caption);
        graphs_[size_t(i)]->setName(caption);
        // These points belong to the item the series showed before and must not appear under the
        // new name.
        graphs_[size_t(i)]->data()->clear();
        band_lows_[size_t(i)]->data()->clear();
        // Both sides get the label, as either may be chosen later. Without a unit the name stands
        // in.
        for (QCPAxis* axis : side_axes_[size_t(i)])
            axis->setLabel(QString::fromStdString(info.unit.empty() ? info.name : info.unit));
    }
    // Names decide which series can be shown and units which of them share a scale, so the axes
    // are worked out anew.
    arrange_axes();
}

// The graphs hold only what the view shows, drawn from the store: at most two points per pixel
// column, whatever the time the store holds.
void TrendPage::refill_lines()
{
    const QCPRange x = plot_->xAxis->range();
    // At least one column, since the axis rect can have no width before it is laid out.
    const int columns = std::max(1, plot_->axisRect()->width());
    for (int i = 0; i < kTrendSeries; ++i) {
        QCPGraph* g = graphs_[size_t(i)];
        QCPGraph* low = band_lows_[size_t(i)];
        // Hidden series hold no points, so showing one again needs a refill; arrange_axes sees to
        // that.
        if (!g->visible()) {
            g->data()->clear();
            low->data()->clear();
            continue;
        }
        const TrendLine line = recorder_.line(i, x.lower, x.upper, columns);
        const QVector<double> keys(line.keys.begin(), line.keys.end());
        // The last argument tells the plot that the keys are sorted, so it does not sort them. It
        // relies on line() giving them in ascending order.
        g->setData(keys, QVector<double>(line.values.begin(), line.values.end()), true);
        // Columns with many samples: a band filled from each column's lowest to its highest
        // value, which shows every spike and costs far less to draw than a stroke up and down
        // every column. Where a column holds one or two samples both edges of the band run
        // through them, drawing the line the samples make. Without such columns a smooth line.
        g->setAntialiased(!line.banded);
        if (line.banded) {
            low->setData(keys, QVector<double>(line.lows.begin(), line.lows.end()), true);
            g->setChannelFillGraph(low);
            g->setBrush(QBrush(trend_colors()[size_t(i)]));
        } else {
            low->data()->clear();
            // The fill has to be detached along with emptying the low graph, otherwise the line
            // would keep a reference to a band that is no longer there.
            g->setChannelFillGraph(nullptr);
            g->setBrush(Qt::NoBrush);
        }
    }
}

void TrendPage::redraw()
{
    // dirty_ stays set when the page is paused or hidden, so what arrived meanwhile is drawn by
    // the first tick that gets past this test.
    if (paused_ || !dirty_ || !isVisible())
        return;
    dirty_ = false;
    // Before the first sample the window ends at the present time. With the newest sample at 1000
    // s and a window of 60 s the view is 940 to 1000 s.
    const double newest = recorder_.empty() ? trend_key(std::chrono::system_clock::now()) : trend_key(recorder_.newest());
    // The order from here on is fixed: the lines are cut to this time range, the value axes are
    // fitted to those lines, and only then is the plot drawn.
    plot_->xAxis->setRange(newest - double(window_.count()), newest);
    refill_lines();
    fit_value_axes();
    plot_->replot();
}

void TrendPage::fit_value_axes()
{
    // The visible data range per value axis, over the time range shown.
    std::array<std::optional<QCPRange>, kTrendSeries> wanted;
    // The low graphs count too, or the lower edge of a band could fall outside the scale.
    std::vector<QCPGraph*> drawn(graphs_.begin(), graphs_.end());
    drawn.insert(drawn.end(), band_lows_.begin(), band_lows_.end());
    for (QCPGraph* g : drawn) {
        if (!g->visible() || g->data()->isEmpty())
            continue;
        // Axes are matched by pointer. One not found gives the array's size, which the test below
        // skips.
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
    // An axis without visible data keeps the range it had.
    for (size_t a = 0; a < wanted.size(); ++a) {
        if (!wanted[a])
            continue;
        // Five percent on either side, but at least 0.5, so that a constant value still gets a
        // usable range: 0 to 50 becomes -2.5 to 52.5, and a steady 50 becomes 49.5 to 50.5.
        const double margin = std::max(wanted[a]->size() * 0.05, 0.5);
        axes_[a]->setRange(wanted[a]->lower - margin, wanted[a]->upper + margin);
    }
}

void TrendPage::arrange_axes()
{
    // The axis each series uses: its own, the first shown series' with the same unit, or the
    // shared one (series 0's).
    std::array<bool, kTrendSeries> shown {};
    // A ticked box is not enough: a slot with nothing chosen has no name and stays hidden. Series
    // 0 needs no name from the recorder.
    for (int i = 0; i < kTrendSeries; ++i)
        shown[size_t(i)] = shows_[size_t(i)]->isChecked() && (i == 0 || !recorder_.series()[size_t(i)].name.empty());
    std::array<int, kTrendSeries> axis_of {};
    for (int i = 0; i < kTrendSeries; ++i) {
        axis_of[size_t(i)] = scales_ == Scales::PerSeries ? i : 0;
        if (scales_ != Scales::PerUnit)
            continue;
        axis_of[size_t(i)] = i;
        const std::string& unit = i == 0 ? std::string("Hz") : recorder_.series()[size_t(i)].unit;
        // Only earlier series that are shown can lend their axis. With Hz, V, A, V, series 3 uses
        // the axis of series 1 while that is shown and its own otherwise. Series without a unit
        // never share, as nothing says their values compare.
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
        // Both sides are hidden first, as a scale that changes sides would otherwise stay visible
        // on the old one.
        for (QCPAxis* axis : side_axes_[size_t(a)])
            if (a != 0)
                axis->setVisible(false);
        QCPAxis* chosen = side_axes_[size_t(a)][side];
        // A scale that moves across takes its range along, so the lines do not jump before the
        // next fit.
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
        // Needs the final axes_ from the loop above; the band's lower edge must use the same axis
        // as its upper one.
        g->setValueAxis(axes_[size_t(axis_of[size_t(i)])]);
        band_lows_[size_t(i)]->setVisible(shown[size_t(i)]);
        band_lows_[size_t(i)]->setValueAxis(axes_[size_t(axis_of[size_t(i)])]);
    }
    // One scale for all carries mixed units, so it has no unit label and is black instead of the
    // colour of series 0.
    const bool one_scale = scales_ == Scales::Shared;
    plot_->yAxis->setLabel(one_scale ? QString() : QStringLiteral("Hz"));
    const QColor shared_color = one_scale ? QColor(Qt::black) : trend_colors()[0];
    plot_->yAxis->setBasePen(QPen(shared_color));
    plot_->yAxis->setTickPen(QPen(shared_color));
    plot_->yAxis->setSubTickPen(QPen(shared_color));
    plot_->yAxis->setTickLabelColor(shared_color);
    plot_->yAxis->setLabelColor(shared_color);
    // The mouse moves and zooms time only; the value axes are fitted to the data.
    plot_->axisRect()->setRangeDragAxes({plot_->xAxis}, {});
    plot_->axisRect()->setRangeZoomAxes({plot_->xAxis}, {});
    dirty_ = true;
    // The timer's redraw does nothing while paused, so the new arrangement is drawn here.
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
        // Forced, because the user may have moved the view without any new sample arriving;
        // otherwise redraw would leave it where it was.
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
    // A length the box does not offer still takes effect, with the box left as it is.
    for (int i = 0; i < window_box_->count(); ++i)
        if (window_box_->itemData(i).toInt() == int(window.count()))
            window_box_->setCurrentIndex(i);
    dirty_ = true;
    if (paused_) {
        const double upper = plot_->xAxis->range().upper;
        // While paused the right edge stays and only the left one moves: at 1000 s, five minutes
        // show 700 to 1000 s. The change of range refills the lines through the handler set in
        // build_plot, so the fit below sees the new points.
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
    // Queued, so that quick mouse events are gathered into fewer drawings.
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
    // Two points at the same time give a vertical line; the item extends it over the whole height,
    // so 0 and 1 only set its direction.
    cursor_->point1->setCoords(time_s, 0);
    cursor_->point2->setCoords(time_s, 1);
    cursor_->setVisible(true);
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(time_s * 1000)));
    QString text = when.toString(QStringLiteral("hh:mm:ss.zzz"));
    for (int i = 0; i < kTrendSeries; ++i) {
        const QCPGraph* g = graphs_[size_t(i)];
        if (!g->visible())
            continue;
        // Reads the drawn points, not the store: where a series is drawn as a band, this is the
        // highest value of a pixel column.
        const auto value = graph_value_at(g, time_s);
        text += QStringLiteral("\n%1 = %2").arg(g->name(), value ? QString::number(*value, 'g', 8) : QStringLiteral("—"));
    }
    readout_->setText(text);
    plot_->replot(QCustomPlot::rpQueuedReplot);
    return text;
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
    // Without a connection the title names only the model and the time range.
    if (const auto link = current_client()) {
        const Modbusinis& at = link->settings();
        drive += QStringLiteral("   %1 %2 %3")
                     .arg(QString::fromStdString(at.Address), link->is_tcp() ? QStringLiteral("unit") : QStringLiteral("slave"))
                     .arg(at.InverterAddress);
    }
    return QStringLiteral("%1   %2 – %3").arg(drive, time_text(x.lower), time_text(x.upper));
}

bool TrendPage::save_picture(const QString& path, const QString& title) const
{
    auto* line = new QCPTextElement(plot_, title);
    // The new first row pushes the plot and its legend down. The title exists only while the
    // picture is written, which is why it is taken out whether or not saving worked.
    plot_->plotLayout()->insertRow(0);
    plot_->plotLayout()->addElement(0, 0, line);
    const bool saved = plot_->savePng(path, plot_->width(), plot_->height());
    plot_->plotLayout()->remove(line);
    // Removing the title leaves an empty row; simplify drops it, so the layout is as before and
    // repeated exports do not pile up rows.
    plot_->plotLayout()->simplify();
    plot_->replot(QCustomPlot::rpQueuedReplot);
    return saved;
}

QString TrendPage::export_png(const QString& path) const
{
    if (!save_picture(path, picture_title()))
        return QStringLiteral("Cannot write the picture %1").arg(path);
    return {};
}
