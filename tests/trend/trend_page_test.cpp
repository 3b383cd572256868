// The trend page on real widgets: redraw pacing, pause, series and axes, cursor, exports.
#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "trend/gui_trend.h"
#include "trend/gui_trend_parts.h"
#include "trend/samples_wanted.h"

#include "file_size_limit.h"

#include <qcustomplot.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;

namespace {

void pump(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class TrendPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            std::lock_guard lock(shared_state_lock());
            ASSERT_TRUE(activate_model("EVRO"));
            bus_voltage_item = -1;
            for (size_t i = 0; i < ZOLT_data_main.ZOLT_display.size(); ++i)
                if (ZOLT_data_main.ZOLT_display[i].Addr != 0 && bus_voltage_item < 0)
                    bus_voltage_item = int(i);
        }
        ASSERT_GE(bus_voltage_item, 0);
        page = std::make_unique<TrendPage>(nullptr);
        page->resize(1280, 620);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    // Sample i: frequency i/10 Hz, slot 1 = 1000 + i, slot 2 chosen but not read.
    PollSample sample(int i) const
    {
        PollSample s;
        s.time = start + std::chrono::milliseconds(200 * i);
        s.frequency_hz = i / 10.0;
        s.items[0] = bus_voltage_item;
        s.monitors[0] = 1000.0 + i;
        s.run_status = 1;  // running forward
        return s;
    }

    int bus_voltage_item = -1;
    std::chrono::system_clock::time_point start = std::chrono::system_clock::now() - 10min;
    std::unique_ptr<TrendPage> page;
};

TEST_F(TrendPageTest, ABurstOfSamplesIsDrawnOnTheTimerNotOncePerSample)
{
    pump(100);
    const int before = page->replots();
    for (int i = 0; i < 600; ++i)
        page->take_sample(sample(i));
    pump(300);
    const int redraws = page->replots() - before;
    EXPECT_GE(redraws, 1);
    EXPECT_LE(redraws, 300 / TrendPage::kRedrawIntervalMs + 2);
    EXPECT_EQ(page->recorder().samples().size(), 600u);
    // The live view ends at the newest sample and spans the chosen window; the graphs hold the
    // samples of the window (five a second) and the one before it, no more.
    const QCPRange x = page->plot()->xAxis->range();
    EXPECT_NEAR(x.upper, std::chrono::duration<double>((start + 599 * 200ms).time_since_epoch()).count(), 1e-3);
    EXPECT_NEAR(x.size(), 60.0, 1e-6);
    for (int series : {0, 1}) {
        const auto data = page->graph(series)->data();
        EXPECT_NEAR(data->size(), 302, 1);
        EXPECT_LE(data->constBegin()->key, x.lower);
        EXPECT_NEAR((data->constEnd() - 1)->key, x.upper, 1e-3);
    }
}

TEST_F(TrendPageTest, PauseFreezesTheViewWhileRecordingGoesOnAndResumeCatchesUp)
{
    page->take_sample(sample(0));
    pump(100);
    page->set_paused(true);
    const int before = page->replots();
    for (int i = 1; i < 50; ++i)
        page->take_sample(sample(i));
    pump(200);
    EXPECT_EQ(page->replots(), before);
    EXPECT_EQ(page->recorder().samples().size(), 50u);
    EXPECT_EQ(page->graph(0)->data()->size(), 1);

    page->set_paused(false);
    pump(100);
    EXPECT_GT(page->replots(), before);
    EXPECT_EQ(page->graph(0)->data()->size(), 50);
}

TEST_F(TrendPageTest, SeriesShowHideAndOwnAxes)
{
    for (int i = 0; i < 5; ++i)
        page->take_sample(sample(i));
    pump(100);
    EXPECT_TRUE(page->graph(1)->visible());
    EXPECT_FALSE(page->graph(2)->visible()) << "a slot with nothing chosen has nothing to show";
    EXPECT_EQ(page->scales(), TrendPage::Scales::PerUnit);
    EXPECT_NE(page->graph(1)->valueAxis(), page->graph(0)->valueAxis()) << "Hz and a value without unit";
    page->set_own_axes(false);
    EXPECT_EQ(page->graph(1)->valueAxis(), page->graph(0)->valueAxis());

    page->set_own_axes(true);
    EXPECT_NE(page->graph(1)->valueAxis(), page->graph(0)->valueAxis());
    EXPECT_TRUE(page->graph(1)->valueAxis()->visible());
    pump(100);
    // Each own axis spans its own series: 0..0.4 Hz and 1000..1004.
    EXPECT_LT(page->graph(0)->valueAxis()->range().upper, 10.0);
    EXPECT_GT(page->graph(1)->valueAxis()->range().lower, 900.0);

    page->set_series_shown(1, false);
    EXPECT_FALSE(page->graph(1)->visible());
    EXPECT_FALSE(page->graph(1)->valueAxis()->visible());
    page->set_own_axes(false);
    EXPECT_EQ(page->graph(1)->valueAxis(), page->graph(0)->valueAxis());
}

TEST_F(TrendPageTest, CursorReadsTheValuesNearestToItsTime)
{
    for (int i = 0; i < 20; ++i)
        page->take_sample(sample(i));
    pump(100);
    const double at = std::chrono::duration<double>((start + 7 * 200ms + 30ms).time_since_epoch()).count();
    const QString text = page->place_cursor(at);
    EXPECT_TRUE(text.contains(QStringLiteral("Running frequency [Hz] = 0.7"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("= 1007"))) << text.toStdString();
}

TEST_F(TrendPageTest, ATimeWithoutSamplesBreaksTheLinesInsteadOfBridgingThem)
{
    for (int i = 0; i < 5; ++i)
        page->take_sample(sample(i));
    for (int i = 5; i < 10; ++i) {
        PollSample later = sample(i);
        later.time += 10s;  // the link was lost for ten seconds
        page->take_sample(later);
    }
    pump(100);
    const auto data = page->graph(0)->data();
    ASSERT_EQ(data->size(), 11);
    EXPECT_TRUE(std::isnan((data->constBegin() + 5)->value));
    EXPECT_FALSE(std::isnan((data->constBegin() + 4)->value));
    EXPECT_FALSE(std::isnan((data->constBegin() + 6)->value));
    const double gap_middle = (data->constBegin() + 5)->key;
    EXPECT_TRUE(page->place_cursor(gap_middle).contains(QStringLiteral("Running frequency [Hz] = \u2014")));
}

TEST_F(TrendPageTest, ExportsWriteTheSamplesAndThePictureAndReportBadPaths)
{
    for (int i = 0; i < 30; ++i)
        page->take_sample(sample(i));
    pump(100);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString csv = dir.filePath(QStringLiteral("trend.csv"));
    EXPECT_EQ(page->export_csv(csv), QString());
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 32);  // header, 30 rows, empty after the last line break
    // One column per series with a name: the frequency and the one chosen slot.
    const std::string slot_name = ZOLT_data_main.ZOLT_display[size_t(bus_voltage_item)].Name;
    EXPECT_EQ(lines[0].toStdString(), "time_s,iso_time,Running frequency [Hz]," + slot_name);
    EXPECT_TRUE(lines[30].startsWith("5.800,")) << lines[30].toStdString();
    EXPECT_TRUE(lines[30].endsWith(",2.9,1029")) << lines[30].toStdString();

    const QString png = dir.filePath(QStringLiteral("trend.png"));
    EXPECT_EQ(page->export_png(png), QString());
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), page->plot()->size());
    EXPECT_EQ(page->plot()->plotLayout()->rowCount(), 2) << "the title line is there for the picture only";
    const QString newest = QDateTime::fromMSecsSinceEpoch(
        qint64(std::llround(page->plot()->xAxis->range().upper * 1000))).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    EXPECT_TRUE(page->picture_title().startsWith(QStringLiteral("EVRO"))) << page->picture_title().toStdString();
    EXPECT_TRUE(page->picture_title().endsWith(newest)) << page->picture_title().toStdString();

    EXPECT_FALSE(page->export_csv(dir.filePath(QStringLiteral("missing/dir/trend.csv"))).isEmpty());
    EXPECT_FALSE(page->export_png(dir.filePath(QStringLiteral("missing/dir/trend.png"))).isEmpty());
}

// EVRO lists two items named "Output torque" (different registers): chosen in two slots, they
// are two columns the CSV tells apart by their registers.
TEST_F(TrendPageTest, TwoItemsOfOneNameAreTwoColumnsWithTheirRegisters)
{
    std::vector<size_t> torque;
    for (size_t i = 0; i < ZOLT_data_main.ZOLT_display.size(); ++i)
        if (ZOLT_data_main.ZOLT_display[i].Name == "Output torque")
            torque.push_back(i);
    ASSERT_EQ(torque.size(), 2u);
    PollSample s = sample(0);
    s.items[0] = int(torque[0]);
    s.items[1] = int(torque[1]);
    s.monitors[0] = 12.5;
    s.monitors[1] = 13.5;
    page->take_sample(s);
    pump(50);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString csv = dir.filePath(QStringLiteral("torque.csv"));
    ASSERT_EQ(page->export_csv(csv), QString());
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    auto head = [](const ZOLT_display& item) {
        char text[40];
        std::snprintf(text, sizeof text, "Output torque (0x%04X)", unsigned(item.Addr));
        return item.unit.empty() ? std::string(text) : std::string(text) + " [" + item.unit + "]";
    };
    const std::string heads = "," + head(ZOLT_data_main.ZOLT_display[torque[0]]) + "," + head(ZOLT_data_main.ZOLT_display[torque[1]]);
    EXPECT_TRUE(lines[0].endsWith(heads.c_str())) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(",12.5,13.5")) << lines[1].toStdString();
}

TEST_F(TrendPageTest, RecordingWritesEverySampleAsItComesUntilStop)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.csv"));
    page->take_sample(sample(0));
    ASSERT_EQ(page->start_recording(path), QString());
    EXPECT_TRUE(page->status_text().contains(path));
    for (int i = 1; i <= 3; ++i)
        page->take_sample(sample(i));
    page->mark_event(start + 700ms, "link lost");
    PollSample other = sample(4);
    other.items[0] = bus_voltage_item + 1;  // slot 1 now shows another item: its column stays empty
    other.fault_code = 14;
    other.run_status = 3;
    page->take_sample(other);
    page->stop_recording();
    EXPECT_FALSE(page->recording());
    page->take_sample(sample(5));
    page->mark_event(start + 1200ms, "link back");  // after Stop: not in the file

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 7);  // header, samples 1..3, the event, sample 4, empty after the last line break
    const std::string slot_name = ZOLT_data_main.ZOLT_display[size_t(bus_voltage_item)].Name;
    EXPECT_EQ(lines[0].toStdString(),
              "time_s,iso_time,Running frequency [Hz]," + slot_name + ",run status,fault code,event");
    EXPECT_TRUE(lines[1].startsWith("0.000,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(",0.1,1001,forward,0,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[4].startsWith("0.500,")) << lines[4].toStdString();
    EXPECT_TRUE(lines[4].endsWith(",,,,,link lost")) << lines[4].toStdString();
    EXPECT_TRUE(lines[5].endsWith(",0.4,,stopped,14,")) << lines[5].toStdString();

    EXPECT_FALSE(page->start_recording(dir.filePath(QStringLiteral("missing/dir/rec.csv"))).isEmpty());
    EXPECT_FALSE(page->recording());
}

// Rows that cannot reach the disk when Stop writes them out are a failed recording, not a
// recorded file: the status says what failed and the page no longer records.
TEST_F(TrendPageTest, StopSaysSoWhenTheLastRowsCannotBeWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.csv"));
    QString status;
    {
        // The header fits; the rows, written out together when the file closes, do not.
        FileSizeLimit limit(120);
        ASSERT_TRUE(limit.ok());
        ASSERT_EQ(page->start_recording(path), QString());
        for (int i = 0; i < 20; ++i)
            page->take_sample(sample(i));
        page->stop_recording();
        status = page->status_text();
    }
    EXPECT_FALSE(page->recording());
    EXPECT_FALSE(trend_recording_anywhere());
    EXPECT_FALSE(status.startsWith(QStringLiteral("Recorded"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("failed"))) << status.toStdString();
    EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("trendRecord"))->text(), QStringLiteral("Record…"));
}

// With 1 s rows, each row holds the lowest, the highest and the last value of every column over
// its second, so a value that lasted one sample is still in the file.
TEST_F(TrendPageTest, RecordingInOneSecondRowsKeepsMinMaxAndLast)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.csv"));
    page->set_record_interval(1s);
    page->take_sample(sample(0));  // the slot's item, which the columns are named after
    ASSERT_EQ(page->start_recording(path), QString());
    const auto second = std::chrono::time_point_cast<std::chrono::seconds>(start) + 1s;
    for (int i = 0; i < 10; ++i) {
        PollSample s = sample(0);
        s.time = second + i * 100ms;
        s.frequency_hz = i == 4 ? 48.0 : 10.0 + i;  // one sample's spike
        s.monitors[0] = i == 7 ? 300.0 : 540.0;     // one sample's dip
        page->take_sample(s);
    }
    PollSample next = sample(0);
    next.time = second + 1s + 50ms;
    page->take_sample(next);
    page->stop_recording();
    page->set_record_interval(0s);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4);  // header, two seconds, empty after the last line break
    const std::string slot = ZOLT_data_main.ZOLT_display[size_t(bus_voltage_item)].Name;
    const std::string unit = ZOLT_data_main.ZOLT_display[size_t(bus_voltage_item)].unit;
    const std::string slot_unit = unit.empty() || slot.find('(') != std::string::npos ? "" : " [" + unit + "]";
    EXPECT_EQ(lines[0].toStdString(), "time_s,iso_time,Running frequency min [Hz],Running frequency max [Hz],"
                                      "Running frequency last [Hz]," + slot + " min" + slot_unit + "," + slot + " max"
                                      + slot_unit + "," + slot + " last" + slot_unit + ",run status,fault code,event")
        << "units as the columns of a row per sample have them";
    EXPECT_TRUE(lines[1].endsWith(",10,48,19,300,540,540,forward,0,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("1.000,")) << lines[2].toStdString();
}

// Whether the picture of the plot has a pixel of `color` within two pixels of a point.
bool colour_near(const QImage& image, QPointF at, QColor color)
{
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            const QPoint p(int(std::lround(at.x())) + dx, int(std::lround(at.y())) + dy);
            if (image.rect().contains(p) && image.pixelColor(p) == color)
                return true;
        }
    return false;
}

// Two hours at five samples a second in an 8 h view put many samples in each pixel column: the
// frequency is drawn as a band from each column's lowest to its highest value, and a spike and
// a dip of one sample each are in the picture; a minute's view of the same store is a line.
TEST_F(TrendPageTest, DenseColumnsAreABandThatShowsASingleSampleSpikeAndDip)
{
    const int samples = 2 * 3600 * 5;
    const int spike = 12345, dip = 35000;  // one among the seconds, one among the kept samples
    const auto first = std::chrono::system_clock::now() - std::chrono::seconds(samples / 5);
    for (int i = 0; i < samples; ++i) {
        PollSample s = sample(0);
        s.time = first + std::chrono::milliseconds(200 * int64_t(i));
        s.frequency_hz = i == spike ? 49.5 : i == dip ? 0.25 : 25.0 + 5.0 * std::sin(i / 300.0);
        page->take_sample(s);
    }
    page->set_window(8h);
    pump(200);
    const int columns = page->plot()->axisRect()->width();
    QCPGraph* high = page->graph(0);
    QCPGraph* low = page->band_low(0);
    ASSERT_FALSE(low->data()->isEmpty()) << "drawn as a line";
    EXPECT_EQ(high->channelFillGraph(), low);
    EXPECT_LE(high->data()->size(), columns + 4) << "one point per pixel column";
    bool found = false;
    EXPECT_EQ(high->getValueRange(found).upper, 49.5);
    EXPECT_EQ(low->getValueRange(found).lower, 0.25);
    for (auto l = low->data()->constBegin(), h = high->data()->constBegin(); l != low->data()->constEnd(); ++l, ++h)
        EXPECT_LE(l->value, h->value) << "at " << l->key;

    const QImage picture = page->plot()->toPixmap().toImage();
    const QColor color = high->pen().color();
    auto point_of = [&](int i, double value) {
        const double key = trend_key(first + std::chrono::milliseconds(200 * int64_t(i)));
        return QPointF(page->plot()->xAxis->coordToPixel(key), high->valueAxis()->coordToPixel(value));
    };
    EXPECT_TRUE(colour_near(picture, point_of(spike, 49.5), color)) << "the spike is not drawn";
    EXPECT_TRUE(colour_near(picture, point_of(dip, 0.25), color)) << "the dip is not drawn";
    EXPECT_FALSE(colour_near(picture, point_of(spike + 2000, 49.5), color)) << "the band reaches where no sample is";

    page->set_window(1min);
    pump(200);
    EXPECT_TRUE(page->band_low(0)->data()->isEmpty()) << "300 samples in a minute are a line";
    EXPECT_EQ(page->graph(0)->channelFillGraph(), nullptr);
}

// Five samples a second for two minutes; the drive trips (code 14) after 80 s. With 5 s before
// and 2 s after, the capture holds 7 s of samples around the trip, written once the 2 s passed.
TEST_F(TrendPageTest, AFaultSavesTheSpanAroundItAndRecordingGoesOn)
{
    QTemporaryDir dir;
    page->set_capture_span(5s, 2s);
    page->set_capture(true, dir.path());
    EXPECT_TRUE(trend_capture_armed()) << "the poller keeps sampling for the page";
    page->hide();  // another page is shown
    for (int i = 0; i < 600; ++i) {
        PollSample s = sample(i);
        s.fault_code = i >= 400 ? 14 : 0;
        page->take_sample(s);
        if (i == 409) {
            EXPECT_TRUE(page->last_capture().isEmpty()) << "not before the after-time passed";
        }
    }
    const QString base = page->last_capture();
    ASSERT_FALSE(base.isEmpty());
    EXPECT_TRUE(QFileInfo(base).fileName().startsWith(QStringLiteral("fault-14-"))) << base.toStdString();
    QFile csv(base + QStringLiteral(".csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    // Samples 375..410: 5 s before sample 400 to 2 s after it, both ends included.
    ASSERT_EQ(lines.size(), 1 + 36 + 1);
    EXPECT_TRUE(lines[1].startsWith("0.000,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(",37.5,1375")) << lines[1].toStdString();
    EXPECT_TRUE(lines[36].startsWith("7.000,")) << lines[36].toStdString();
    EXPECT_TRUE(lines[36].endsWith(",41,1410")) << lines[36].toStdString();
    // The picture has the exported picture's title line with the fault code, and a mark at the trip.
    const QImage picture(base + QStringLiteral(".png"));
    ASSERT_FALSE(picture.isNull());
    const FaultCaptureSpan span {14, sample(400).time, sample(375).time, sample(410).time};
    EXPECT_TRUE(page->capture_title(span).startsWith(QStringLiteral("EVRO"))) << page->capture_title(span).toStdString();
    EXPECT_TRUE(page->capture_title(span).endsWith(QStringLiteral("   fault 14"))) << page->capture_title(span).toStdString();
    int marked_rows = 0;  // rows of the plot crossed by the trip's mark
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y) == QColor(200, 0, 0)) {
                ++marked_rows;
                break;
            }
    EXPECT_GT(marked_rows, picture.height() / 2) << "no mark from top to bottom of the plot";
    EXPECT_EQ(page->recorder().samples().size(), 600u) << "recording goes on";

    // The code staying at 14 is no new fault; after a reset the next one is captured again.
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    PollSample reset = sample(600);
    page->take_sample(reset);
    for (int i = 601; i < 640; ++i) {
        PollSample s = sample(i);
        s.fault_code = 2;
        page->take_sample(s);
    }
    EXPECT_NE(page->last_capture(), base);
    EXPECT_TRUE(QFileInfo(page->last_capture()).fileName().startsWith(QStringLiteral("fault-2-")));
    page->set_capture(false, dir.path());
    EXPECT_FALSE(trend_capture_armed());
}

// Frequency and the running frequency in a slot (Hz) share one scale; bus voltage (V) has its
// own, on the side the Hz scale leaves free.
TEST_F(TrendPageTest, SeriesOfOneUnitShareAScaleAndOtherUnitsGetTheirOwn)
{
    auto item_named = [](const char* name) {
        for (size_t i = 0; i < ZOLT_data_main.ZOLT_display.size(); ++i)
            if (ZOLT_data_main.ZOLT_display[i].Name == name)
                return int(i);
        return -1;
    };
    PollSample s = sample(0);
    s.items[0] = item_named("Runing frequency");
    s.items[1] = item_named("Bus voltage");
    s.monitors[1] = 540;
    ASSERT_GE(*s.items[0], 0);
    ASSERT_GE(*s.items[1], 0);
    page->take_sample(s);
    pump(100);
    EXPECT_EQ(page->graph(1)->valueAxis(), page->graph(0)->valueAxis());
    EXPECT_NE(page->graph(2)->valueAxis(), page->graph(0)->valueAxis());
    EXPECT_EQ(page->graph(2)->valueAxis()->label(), QStringLiteral("V"));
    EXPECT_TRUE(page->graph(2)->valueAxis()->visible());
    EXPECT_EQ(page->graph(0)->valueAxis()->axisType(), QCPAxis::atLeft);
    EXPECT_EQ(page->graph(2)->valueAxis()->axisType(), QCPAxis::atRight);
}

TEST_F(TrendPageTest, TheReadoutClearsWhenTheMouseLeavesThePlot)
{
    for (int i = 0; i < 5; ++i)
        page->take_sample(sample(i));
    pump(100);
    const double at = std::chrono::duration<double>((start + 400ms).time_since_epoch()).count();
    EXPECT_TRUE(page->place_cursor(at).contains(QStringLiteral("= 0.2")));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(page->plot(), &leave);
    EXPECT_FALSE(page->readout_text().contains(QStringLiteral("= 0.2"))) << page->readout_text().toStdString();
}

} // namespace
