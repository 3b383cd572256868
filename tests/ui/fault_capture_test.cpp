// Capture on fault on the whole path: the simulated drive (EVRO) trips while the parameter page
// is shown, and the trend page saves the samples around the trip.
#include "catalog/model_registry.h"
#include "link/gui_setform.h"
#include "trend/gui_trend.h"
#include "ui/gui_control.h"
#include "ui_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include "simulated_port_watch.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(FaultCapture, ATripOfTheSimulatedDriveIsSavedWithTheSamplesBeforeAndAfterIt)
{
    SimulatedPortWatch simulated_port;
    ensure_windows();
    mainForm->show();
    Gui_page_SetVisitble(1);
    ASSERT_TRUE(connect_to_simulated_evro());
    ASSERT_NE(simulated_port.sim(), nullptr);
    DriveSimulator& sim = *simulated_port.sim();

    Gui_page_SetVisitble(3);  // capture is armed on the trend page
    TrendPage* page = trend_page();
    ASSERT_NE(page, nullptr);
    QTemporaryDir dir;
    page->set_capture_span(std::chrono::seconds(2), std::chrono::seconds(1));
    page->set_capture(true, dir.path());
    Gui_page_SetVisitble(2);  // the parameter page: neither the control nor the trend page
    const size_t had = page->recorder().samples().size();
    // Two and a half seconds of samples before the trip.
    ASSERT_TRUE(eventually([&] {
        const auto& samples = page->recorder().samples();
        return samples.size() > had + 10 && samples.back().time - samples[had].time > std::chrono::milliseconds(2500);
    }, 20s));
    sim.raise_fault(14);
    ASSERT_TRUE(eventually([&] { return !page->last_capture().isEmpty(); }, 20s)) << page->status_text().toStdString();

    const QString base = page->last_capture();
    EXPECT_TRUE(QFileInfo(base).fileName().startsWith(QStringLiteral("fault-14-"))) << base.toStdString();
    QFile csv(base + QStringLiteral(".csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().trimmed().split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("time_s,iso_time,Running frequency [Hz]")) << lines[0].toStdString();
    // The trip lies two seconds after the first line; there are lines on both sides of it, and
    // the last one is about a second after it.
    int before_trip = 0, after_trip = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const double t = lines[i].split(',').first().toDouble();
        before_trip += t < 1.9;
        after_trip += t > 2.1;
    }
    EXPECT_GT(before_trip, 0);
    EXPECT_GT(after_trip, 0);
    const double last = lines.back().split(',').first().toDouble();
    EXPECT_NEAR(last, 3.0, 0.5);
    EXPECT_FALSE(QImage(base + QStringLiteral(".png")).isNull());

    page->set_capture(false, dir.path());
    sim.raise_fault(0);
    Gui_page_SetVisitble(1);
    setform_selectors.port->setCurrentIndex(0);
}

} // namespace
