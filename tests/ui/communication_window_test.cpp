// The COMMUNICATION window on real widgets, counting what a fault-injecting simulated drive
// causes on the tool's connection. The poller may be polling the same connection meanwhile,
// so counts are checked as lower bounds and the traffic by the exchanges this test makes.
#include "modbus/rtu_frame.h"
#include "diagnostics/gui_communication.h"
#include "link/exchange_monitor.h"
#include "ui_fixture.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using namespace std::chrono_literals;

namespace {

TEST(CommunicationWindow, CountsInjectedFaultsShowsTheTrafficAndSavesIt)
{
    ensure_windows();
    SimulatedDrive link {SimulatorOptions {}};  // an EVRO drive, the tool's connection
    link.install_as_client();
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

    // Paused, minimised or closed, the window's record still takes every exchange: a STOP the
    // drive did not confirm while nobody looked is in the record and the saved traffic. Paused,
    // the view holds still until resumed.
    struct PutAway {
        const char* name;
        std::function<void()> put_away;
        std::function<void()> bring_back;
        bool view_held;  // the view is on screen and must not move
    };
    const PutAway ways[] = {
        {"paused", [&] { window->set_paused(true); }, [&] { window->set_paused(false); }, true},
        {"minimised", [&] { window->showMinimized(); }, [] { show_communication_window(); }, false},
        {"closed", [&] { window->hide(); }, [] { show_communication_window(); }, false},
    };
    uint16_t address = 0x7F00;
    for (const PutAway& way : ways) {
        way.put_away();
        QCoreApplication::processEvents();
        const QString shown_before = window->traffic_view_text();
        link.sim().set_reg(address, 4321);
        ASSERT_TRUE(connection->read_registers(1, address, 1).ok()) << way.name;
        const std::vector<ExchangeRecord> kept = window->traffic().all();
        EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const ExchangeRecord& r) {
            return r.request.address == address && r.values == std::vector<uint16_t> {4321};
        })) << way.name;
        if (way.view_held) {
            window->refresh();
            EXPECT_EQ(window->traffic_view_text(), shown_before) << way.name << ": the view holds still";
            EXPECT_FALSE(window->held_back_text().isEmpty()) << way.name;
        }
        way.bring_back();
        window->refresh();
        const QString line = QStringLiteral("read 0x%1 \u00D71 \u2192 4321").arg(QString::number(address, 16).toUpper());
        EXPECT_TRUE(window->traffic_view_text().contains(line)) << way.name << ": shown once back";
        ++address;
    }
    window->hide();
}

// The record runs from start-up, before the window was ever opened.
TEST(CommunicationWindow, RecordsFromStartUpBeforeTheWindowIsOpened)
{
    ensure_windows();
    if (communication_window())  // opened by an earlier test of this program
        communication_window()->hide();
    EXPECT_TRUE(exchange_listener_attached());
    SimulatedDrive link {SimulatorOptions {}};  // an EVRO drive, the tool's connection
    link.install_as_client();
    link.sim().set_reg(0x7E01, 777);
    ASSERT_TRUE(current_client()->read_registers(1, 0x7E01, 1).ok());
    show_communication_window();
    communication_window()->refresh();
    EXPECT_TRUE(communication_window()->traffic_view_text().contains(QStringLiteral("read 0x7E01 \u00D71 \u2192 777")))
        << communication_window()->traffic_view_text().toStdString();
    communication_window()->hide();
}

} // namespace

namespace {

ExchangeRecord read_record(uint16_t address)
{
    ExchangeRecord record;
    record.time = std::chrono::system_clock::now();
    record.request = ExchangeRequest {1, 3, address, 1};
    record.values = {uint16_t(address & 0xFF)};
    record.request_frame = rtu::read_request(1, address, 1);
    record.answer_frame = rtu::read_answer(1, record.values);
    record.duration = std::chrono::microseconds(2000);
    return record;
}

// True when the last line of the view is on screen.
bool newest_line_in_view(QPlainTextEdit* view)
{
    const QTextCursor bottom = view->cursorForPosition(QPoint(4, view->viewport()->height() - 4));
    return bottom.blockNumber() >= view->document()->blockCount() - 2;  // an exchange is two lines
}

// Ctrl+5 and its menu item bring the window back also when it was minimised.
TEST(CommunicationWindow, ShowingItAgainBringsItBackFromMinimised)
{
    ensure_windows();
    show_communication_window();
    CommunicationWindow* window = communication_window();
    ASSERT_NE(window, nullptr);
    window->showMinimized();
    ASSERT_TRUE(window->isMinimized());
    show_communication_window();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    window->hide();
}

// A Modbus TCP connection is named by its endpoint and unit id: no baud rate or line setting.
TEST(CommunicationWindow, NamesATcpConnectionWithoutLineSettings)
{
    Modbusinis s;
    s.Address = "tcp://127.0.0.1:1502";
    s.BaudRate = 19200;
    s.DataBits = 8;
    s.Parity = "N";
    s.StopBits = 1;
    s.InverterAddress = 3;
    EXPECT_EQ(connection_line(s, true, true), QStringLiteral("tcp://127.0.0.1:1502  unit 3"));
    EXPECT_EQ(connection_line(s, true, false), QStringLiteral("tcp://127.0.0.1:1502  unit 3  (closed)"));
    s.Address = "/dev/ttyUSB0";
    EXPECT_EQ(connection_line(s, false, true), QStringLiteral("/dev/ttyUSB0  19200 baud 8N1  slave 3"));

    // The window asks the connection itself whether it is TCP.
    ensure_windows();
    s.Address = "tcp://127.0.0.1:1502";
    auto tcp = std::make_shared<ModbusConnection>(s);
    const std::shared_ptr<ModbusConnection> before = current_client();
    {
        std::lock_guard lock(shared_state_lock());
        client = tcp;
    }
    show_communication_window();
    communication_window()->refresh();
    EXPECT_EQ(communication_window()->connection_text(), QStringLiteral("tcp://127.0.0.1:1502  unit 3  (closed)"));
    // The counters name what applies to a TCP link: no CRC is sent there; a frame that does not
    // fit is an MBAP error, and the line is a connection.
    struct Counter {
        const char* name;
        bool on_tcp;
    };
    const Counter counters[] = {{"CRC/frame errors", false}, {"Line errors", false},
                                {"MBAP errors", true}, {"Connection errors", true}, {"Time-outs", true}};
    for (const Counter& c : counters)
        EXPECT_EQ(communication_window()->counter_text(QString::fromLatin1(c.name)).isEmpty(), !c.on_tcp) << c.name;
    for (QLabel* label : communication_window()->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("CRC"))) << label->text().toStdString();
    // Back on a serial line, the CRC counter is there again.
    {
        SimulatedDrive serial {SimulatorOptions {}};  // an EVRO drive, the tool's connection
        serial.install_as_client();
        communication_window()->refresh();
        EXPECT_EQ(communication_window()->counter_text(QStringLiteral("CRC/frame errors")), QStringLiteral("0"));
        EXPECT_TRUE(communication_window()->counter_text(QStringLiteral("MBAP errors")).isEmpty());
    }
    {
        std::lock_guard lock(shared_state_lock());
        client = before;
    }
    communication_window()->hide();
}

TEST(CommunicationWindow, TrafficFollowsTheNewestExchangeUnlessScrolledUp)
{
    ensure_windows();
    {
        std::lock_guard lock(shared_state_lock());
        client.reset();
    }
    show_communication_window();
    CommunicationWindow* window = communication_window();
    window->resize(700, 500);
    QPlainTextEdit* view = window->traffic_view();
    QScrollBar* bar = view->verticalScrollBar();
    uint16_t next = 0x0100;
    auto exchanges = [&](int count) {
        for (int i = 0; i < count; ++i)
            window->traffic().exchanged(read_record(next++));
        window->refresh();
        QCoreApplication::processEvents();
    };

    exchanges(50);
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_TRUE(newest_line_in_view(view));
    // A burst larger than the view keeps (a DownLoad): the oldest lines go, the view follows.
    for (int burst = 0; burst < 3; ++burst) {
        exchanges(2500);
        EXPECT_EQ(bar->value(), bar->maximum()) << burst;
        EXPECT_TRUE(newest_line_in_view(view)) << burst;
        EXPECT_TRUE(window->follows_newest());
    }

    // Scrolled up by the user, the view stays there while exchanges arrive.
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_FALSE(window->follows_newest());
    const QString top_line = view->cursorForPosition(QPoint(4, 4)).block().text();
    exchanges(10);
    EXPECT_FALSE(newest_line_in_view(view));
    EXPECT_EQ(view->cursorForPosition(QPoint(4, 4)).block().text(), top_line);
    // Also while more arrive than the record keeps: nothing drifts away under the reader.
    const QString held = window->traffic_view_text();
    const size_t capacity = window->traffic().capacity();
    exchanges(int(capacity) + 500);
    EXPECT_EQ(view->cursorForPosition(QPoint(4, 4)).block().text(), top_line);
    EXPECT_EQ(window->traffic_view_text(), held);
    EXPECT_TRUE(window->held_back_text().startsWith(QString::number(capacity + 510)))
        << window->held_back_text().toStdString();

    // Ctrl+End goes to the newest line and follows again; a gap line stands for what the record
    // dropped before the view showed it.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(newest_line_in_view(view));
    EXPECT_TRUE(window->follows_newest());
    EXPECT_TRUE(window->held_back_text().isEmpty());
    const QString gap = QStringLiteral("---  510 exchanges dropped here (the record keeps the last %1)  ---").arg(capacity);
    const QString shown = window->traffic_view_text();
    ASSERT_TRUE(shown.contains(gap));
    // The gap stands between the last exchange shown before and the oldest one kept.
    const QStringList after_gap = shown.mid(shown.indexOf(gap) + gap.size() + 1).split(QLatin1Char('\n'));
    ASSERT_GE(after_gap.size(), 2);
    EXPECT_TRUE(after_gap[1].contains(QStringLiteral("read 0x%1").arg(QString::number(next - capacity, 16).toUpper())))
        << after_gap[1].toStdString();
    // The saved traffic starts with a gap line too: it keeps only the last exchanges.
    QTemporaryDir dir;
    ASSERT_EQ(window->save_traffic(dir.filePath(QStringLiteral("t.txt"))), QString());
    QFile saved(dir.filePath(QStringLiteral("t.txt")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(saved.readLine()).startsWith(QStringLiteral("---  ")));
    exchanges(2500);
    EXPECT_TRUE(newest_line_in_view(view));

    // Scrolling back down to the bottom by hand follows again too.
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_FALSE(window->follows_newest());
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_TRUE(window->follows_newest());
    exchanges(20);
    EXPECT_TRUE(newest_line_in_view(view));
    window->hide();
}

} // namespace
