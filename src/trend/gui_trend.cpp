// The trend page: the page itself and the samples it takes. Its controls, plot, recording and
// fault capture are in gui_trend_controls.cpp, gui_trend_plot.cpp, gui_trend_recording.cpp and
// gui_trend_capture.cpp.
#include "trend/gui_trend.h"

#include "trend/gui_trend_parts.h"
#include "trend/samples_wanted.h"

#include "catalog/model_registry.h"
#include "catalog/monitor_names.h"
#include "widgets/page_size.h"

#include <qcustomplot.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <atomic>

namespace {

TrendPage* the_page = nullptr;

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

    build_controls();
    build_plot();
    arrange_axes();

    redraw_timer_ = new QTimer(this);
    redraw_timer_->setInterval(kRedrawIntervalMs);
    connect(redraw_timer_, &QTimer::timeout, this, [this] { redraw(); });
    redraw_timer_->start();
}

TrendPage::~TrendPage()
{
    if (capture_armed_)
        note_trend_capture_armed(false);
    if (recording())
        recording_.stop();
}

const std::array<TrendSeriesInfo, kTrendSeries>& TrendPage::series_for(const PollSample& sample)
{
    const auto& list = ZOLT_data_main.ZOLT_display;
    if (!series_choice_ || series_choice_->items != sample.items || series_choice_->list != list.data()
        || series_choice_->list_size != list.size() || series_choice_->model != ZOLT_data_main.ZOLT_model_name)
        series_choice_ = SeriesChoice {sample.items, ZOLT_data_main.ZOLT_model_name, list.data(), list.size(), series_of(sample)};
    return series_choice_->series;
}

void TrendPage::show_status(const QString& text)
{
    status_->setText(text);
    status_->setToolTip(text);
}

void TrendPage::show_recording_failed(const std::string& error)
{
    record_button_->setText(QStringLiteral("Record…"));
    show_status(QString::fromStdString(error));
}

void Gui_trend(QWidget* page)
{
    if (the_page)
        return;
    the_page = new TrendPage(page);
    the_page->setGeometry(0, 0, kPageWidth, kPageVisibleHeight);
    the_page->show();  // the panel may be on screen already
}

TrendPage* trend_page() { return the_page; }
