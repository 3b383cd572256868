// The COMMUNICATION window on real widgets, counting what a fault-injecting simulated drive
// causes on the tool's connection. The poller may be polling the same connection meanwhile,
// so counts are checked as lower bounds and the traffic by the exchanges this test makes.
#include "diagnostics/gui_communication.h"
#include "link/exchange_monitor.h"
#include "ui_fixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

TEST(CommunicationWindow, CountsInjectedFaultsShowsTheTrafficAndSavesIt)
{
    ensure_windows();
    SimulatedLink link;
    show_communication_window();
    CommunicationWindow* window = communication_window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(exchange_listener_attached()) << "a shown window records the traffic";

    const auto connection = current_client();
    link.sim().set_exception(2);
    EXPECT_FALSE(connection->read_registers(1, 0xF00C, 1).ok());
    link.sim().clear_faults();
    link.sim().set_silent(true);
    EXPECT_FALSE(connection->read_registers(1, 0x3000, 1).ok());
    link.sim().clear_faults();
    link.sim().set_reg(0x1003, 3107);
    ASSERT_TRUE(connection->read_registers(1, 0x1003, 1).ok());
    window->refresh();

    EXPECT_GE(window->counter_text(QStringLiteral("Requests")).toInt(), 3);
    EXPECT_GE(window->counter_text(QStringLiteral("Exception answers")).toInt(), 1);
    EXPECT_GE(window->counter_text(QStringLiteral("Time-outs")).toInt(), 1);
    const QString view = window->traffic_view_text();
    EXPECT_TRUE(view.contains(QStringLiteral("exception 2 at 0xF00C"))) << view.toStdString();
    EXPECT_TRUE(view.contains(QStringLiteral("read 0x1003 \u00D71 \u2192 3107"))) << view.toStdString();
    EXPECT_TRUE(view.contains(QStringLiteral("TX  01 03 F0 0C 00 01"))) << view.toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("traffic.txt"));
    EXPECT_EQ(window->save_traffic(path), QString());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains(QStringLiteral("exception 2 at 0xF00C")));
    EXPECT_FALSE(window->save_traffic(dir.filePath(QStringLiteral("no/such/dir/t.txt"))).isEmpty());

    const int before_reset = window->counter_text(QStringLiteral("Requests")).toInt();
    window->reset_counters();
    EXPECT_LT(window->counter_text(QStringLiteral("Requests")).toInt(), before_reset);
    EXPECT_EQ(window->counter_text(QStringLiteral("Time-outs")), QStringLiteral("0"));

    // Paused or closed, the window records nothing.
    window->set_paused(true);
    EXPECT_FALSE(exchange_listener_attached());
    window->set_paused(false);
    EXPECT_TRUE(exchange_listener_attached());
    window->hide();
    EXPECT_FALSE(exchange_listener_attached());
    const size_t kept = window->traffic().all().size();
    ASSERT_TRUE(connection->read_registers(1, 0x1003, 1).ok());
    EXPECT_EQ(window->traffic().all().size(), kept);
}

} // namespace
