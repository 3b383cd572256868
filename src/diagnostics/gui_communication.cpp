/*
 * Shows the counters of the current connection and the text of recorded exchanges in a window that
 * is built on first use and then kept. record_traffic makes one process-wide TrafficLog the
 * exchange listener, so recording does not depend on the window. While the window is shown, a
 * timer calls refresh, which reads the counters and, unless the view is held, lets
 * append_new_traffic take what the record has gained. Pausing and scrolling up each hold the view,
 * through paused_ and following_, and show_held_back reports the backlog.
 */
#include "diagnostics/gui_communication.h"

#include "link/exchange_monitor.h"
#include "link/modbus.h"
#include "widgets/app_icon.h"
#include "widgets/window_placement.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

namespace {

// Null until show_communication_window first runs. The window does not delete itself on close, so
// the pointer stays valid and closing just hides it.
CommunicationWindow* the_window = nullptr;

QString micro_text(std::chrono::microseconds t) { return QStringLiteral("%1 ms").arg(double(t.count()) / 1000.0, 0, 'f', 1); }

// Each counter as it is named on a serial line (RTU) and over Modbus TCP, where no CRC is sent:
// a frame that does not fit there is a faulty MBAP header or PDU, and the line is a connection.
struct CounterName {
    const char* rtu;
    const char* tcp;
};
// The order must match CounterRow, which indexes the labels made from this table.
constexpr CounterName kCounterNames[] = {
    {"Requests", "Requests"},
    {"Answers", "Answers"},
    {"Time-outs", "Time-outs"},
    {"CRC/frame errors", "MBAP errors"},
    {"Line errors", "Connection errors"},
    {"Late or stray frames discarded", "Late or stray answers discarded"},
    {"Exception answers", "Exception answers"},
    {"Mean answer time", "Mean answer time"},
    {"Max answer time", "Max answer time"},
    {"Block reads refused", "Block reads refused"},
};
enum CounterRow { Requests, Answers, Timeouts, BadFrames, LineErrors, Discarded, Exceptions, MeanTime, MaxTime,
                  BlocksRefused };
// Catches a row added to one list and not the other, but not rows in a different order.
static_assert(std::size(kCounterNames) == BlocksRefused + 1);

} // namespace

TrafficLog& traffic_record()
{
    static auto* record = new TrafficLog;  // attached to the connections until the process ends
    return *record;
}

void record_traffic()
{
    static bool attached = false;
    // exchange returns the old flag while setting it, so the listener is set on the first call and
    // later calls do nothing.
    if (!std::exchange(attached, true))
        set_exchange_listener(&traffic_record());
}

CommunicationWindow::CommunicationWindow()
    : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("communicationWindow"));
    setWindowTitle(QStringLiteral("COMMUNICATION"));
    setWindowIcon(icon);
    // This window left open does not keep the application running once the others are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(900, 600);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(223, 223, 231));
    setPalette(palette);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    connection_ = new QLabel(this);
    layout->addWidget(connection_);

    auto* grid = new QGridLayout;
    int row = 0;
    for (const CounterName& name : kCounterNames) {
        auto* caption = new QLabel(QString::fromUtf8(name.rtu), this);
        auto* value = new QLabel(QStringLiteral("0"), this);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(90);
        // Five counters to a column pair, with captions in columns 0 and 2: index 7 lands in row
        // 2, columns 2 and 3.
        grid->addWidget(caption, row % 5, (row / 5) * 2);
        grid->addWidget(value, row % 5, (row / 5) * 2 + 1);
        captions_.push_back(caption);
        counters_.push_back(value);
        ++row;
    }
    // Needs both label lists filled. It also gives the value labels their object names, which they
    // would otherwise lack until a connection exists.
    name_counters(false);
    grid->setColumnMinimumWidth(2, 60);
    layout->addLayout(grid);
    exceptions_ = new QLabel(this);
    exceptions_->setObjectName(QStringLiteral("exceptionsByCode"));
    layout->addWidget(exceptions_);

    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(QStringLiteral("Reset"), this);
    reset->setObjectName(QStringLiteral("resetCounters"));
    connect(reset, &QPushButton::clicked, this, [this] { reset_counters(); });
    pause_button_ = new QPushButton(QStringLiteral("Pause traffic"), this);
    pause_button_->setObjectName(QStringLiteral("pauseTraffic"));
    connect(pause_button_, &QPushButton::clicked, this, [this] { set_paused(!paused_); });
    auto* save = new QPushButton(QStringLiteral("Save traffic…"), this);
    connect(save, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save traffic"), QStringLiteral("traffic.txt"),
                                                          QStringLiteral("Text files (*.txt)"));
        if (path.isEmpty())
            return;
        if (const QString error = save_traffic(path); !error.isEmpty())
            QMessageBox::warning(this, QStringLiteral("Save traffic"), error);
    });
    buttons->addWidget(reset);
    buttons->addWidget(pause_button_);
    buttons->addWidget(save);
    held_back_ = new QLabel(this);
    held_back_->setObjectName(QStringLiteral("heldBack"));
    buttons->addWidget(held_back_);
    buttons->addStretch();
    layout->addLayout(buttons);

    traffic_ = new QPlainTextEdit(this);
    traffic_->setObjectName(QStringLiteral("trafficView"));
    traffic_->setReadOnly(true);
    traffic_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Two lines per exchange, and a gap line.
    traffic_->setMaximumBlockCount(int(traffic_record().capacity()) * 2 + 1);
    traffic_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(traffic_, 1);
    traffic_->installEventFilter(this);
    // The view follows the newest exchange as a terminal does: scrolled up by the user, it holds
    // still where they put it (new lines wait in the record); back at the bottom, it follows
    // again.
    // Only what the user does to the scroll bar (wheel, keys, dragging, clicks) counts; the bar
    // also moves when lines come and go, which says nothing about where the user wants to be.
    QScrollBar* bar = traffic_->verticalScrollBar();
    // When actionTriggered is emitted, sliderPosition already has the new place while value still
    // has the old one, so value would give the answer for the place just left.
    connect(bar, &QAbstractSlider::actionTriggered, this,
            [this, bar] { following_ = bar->sliderPosition() >= bar->maximum(); });

    timer_ = new QTimer(this);
    timer_->setInterval(250);
    connect(timer_, &QTimer::timeout, this, [this] { refresh(); });
}

CommunicationWindow::~CommunicationWindow() = default;

const TrafficLog& CommunicationWindow::traffic() const { return traffic_record(); }

TrafficLog& CommunicationWindow::traffic() { return traffic_record(); }

void CommunicationWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    timer_->start();
    refresh();
}

void CommunicationWindow::hideEvent(QHideEvent* event)
{
    // The record goes on; only the view stops asking for it.
    QWidget::hideEvent(event);
    timer_->stop();
}

void CommunicationWindow::set_paused(bool paused)
{
    paused_ = paused;
    pause_button_->setText(paused ? QStringLiteral("Resume traffic") : QStringLiteral("Pause traffic"));
    // Pausing shows the held-back count at once. Resuming takes the waiting exchanges, unless the
    // view is also scrolled up, which goes on holding it.
    refresh();
}

// Both label lists and kCounterNames share one index. The object names change with the captions,
// so a lookup by object name must use the wording of the current link type.
void CommunicationWindow::name_counters(bool tcp)
{
    for (size_t i = 0; i < captions_.size(); ++i) {
        const QString name = QString::fromUtf8(tcp ? kCounterNames[i].tcp : kCounterNames[i].rtu);
        captions_[i]->setText(name);
        counters_[i]->setObjectName(name);
    }
}

void CommunicationWindow::refresh()
{
    // The shared pointer keeps the connection alive until refresh returns, even if the current one
    // is replaced meanwhile.
    const std::shared_ptr<ModbusConnection> link = current_client();
    if (!link) {
        // The counters keep their last figures, and the traffic below is still brought up to date.
        connection_->setText(QStringLiteral("No connection"));
    } else {
        connection_->setText(connection_line(link->settings(), link->is_tcp(), link->is_open()));
        name_counters(link->is_tcp());
        const ExchangeCounts c = link->counters().counts();
        counters_[Requests]->setNum(double(c.requests));
        counters_[Answers]->setNum(double(c.answers));
        counters_[Timeouts]->setNum(double(c.timeouts));
        counters_[BadFrames]->setNum(double(c.bad_frames));
        counters_[LineErrors]->setNum(double(c.line_errors));
        counters_[Discarded]->setNum(double(c.discarded));
        counters_[Exceptions]->setNum(double(c.exception_total()));
        counters_[MeanTime]->setText(micro_text(c.mean_answer_time));
        counters_[MaxTime]->setText(micro_text(c.max_answer_time));
        counters_[BlocksRefused]->setText(
            link->counters().single_reads()
                ? QStringLiteral("%1: live values go one register a request").arg(c.blocks_refused)
                : QStringLiteral("0"));
        QString by_code;
        // The index is the exception code, and codes that have not occurred are left out: two
        // answers with code 3 add "code 3: 2".
        for (size_t code = 0; code < c.exceptions.size(); ++code)
            if (c.exceptions[code])
                by_code += QStringLiteral("   code %1: %2").arg(code).arg(c.exceptions[code]);
        exceptions_->setText(by_code.isEmpty() ? QStringLiteral("Exceptions by code: none")
                                               : QStringLiteral("Exceptions by code:") + by_code);
    }
    // Either hold is enough. Nothing is taken from the record here, so seen_ stays put and the
    // backlog can be shown later.
    if (paused_ || !following_) {
        show_held_back();
        return;
    }
    if (append_new_traffic())
        show_newest();
}

bool CommunicationWindow::append_new_traffic()
{
    uint64_t missed = 0;
    QString fresh;
    const std::vector<ExchangeRecord> records = traffic_record().newer_than(seen_, &missed);
    // Exchanges dropped before the view read them are older than the ones returned, so the gap
    // line goes first.
    if (missed > 0)
        fresh += QString::fromStdString(traffic_gap_text(missed, traffic_record().capacity()));
    for (const ExchangeRecord& record : records)
        fresh += QString::fromStdString(traffic_text(record));
    // appendPlainText adds a line even for empty text, so it is not called when there is nothing
    // new.
    if (!fresh.isEmpty()) {
        fresh.chop(1);  // appendPlainText starts a line of its own
        traffic_->appendPlainText(fresh);
    }
    show_held_back();
    return !fresh.isEmpty();
}

void CommunicationWindow::show_held_back()
{
    // With newest() at 120 and seen_ at 100, the label says 20 exchanges are not shown. The
    // difference is unsigned, so seen_ must not pass newest().
    const uint64_t waiting = traffic_record().newest() - seen_;
    held_back_->setText(waiting == 0 ? QString()
                                     : QStringLiteral("%1 newer exchanges not shown (%2)")
                                           .arg(waiting)
                                           .arg(paused_ ? QStringLiteral("paused") : QStringLiteral("Ctrl+End shows them")));
}

QString CommunicationWindow::held_back_text() const { return held_back_->text(); }

void CommunicationWindow::show_newest()
{
    // Called from refresh, following_ is already true and this is skipped. Ctrl+End on a
    // scrolled-up view adds the waiting exchanges first, so that the end reached is the newest
    // one. While paused, the view goes to the end of what it already shows.
    if (!following_ && !paused_) {
        following_ = true;
        append_new_traffic();
    }
    QTextCursor end = traffic_->textCursor();
    end.movePosition(QTextCursor::End);
    traffic_->setTextCursor(end);
    QScrollBar* bar = traffic_->verticalScrollBar();
    bar->setValue(bar->maximum());
    // Set while paused as well, so that resuming starts taking traffic without a further scroll.
    following_ = true;
}

bool CommunicationWindow::follows_newest() const { return following_; }

bool CommunicationWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+End goes to the newest line and follows again; Ctrl+Home goes to the oldest.
    if (watched == traffic_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers().testFlag(Qt::ControlModifier) && key->key() == Qt::Key_End) {
            show_newest();
            return true;
        }
        if (key->modifiers().testFlag(Qt::ControlModifier) && key->key() == Qt::Key_Home) {
            traffic_->verticalScrollBar()->setValue(0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Resets the connection's own counters, not just the labels, and shows the result without waiting
// for the next tick. Without a connection there is nothing to reset.
void CommunicationWindow::reset_counters()
{
    if (const auto link = current_client())
        link->counters().reset();
    refresh();
}

// Writes the record, not the view, so kept exchanges that pausing or scrolling holds back are
// saved too. Binary mode leaves the line ends as write_text produces them.
QString CommunicationWindow::save_traffic(const QString& path) const
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    if (!out)
        return QStringLiteral("Cannot write %1").arg(path);
    traffic_record().write_text(out);
    // Buffered output may fail only when it reaches the file, so the flush has to come before the
    // check.
    out.flush();
    if (!out)
        return QStringLiteral("Writing %1 failed").arg(path);
    return {};
}

// Compares with the current captions, exactly: "MBAP errors" is found on a TCP link and "CRC/frame
// errors" on RTU.
QString CommunicationWindow::counter_text(const QString& name) const
{
    for (size_t i = 0; i < captions_.size(); ++i)
        if (captions_[i]->text() == name)
            return counters_[i]->text();
    return {};
}

QString CommunicationWindow::traffic_view_text() const { return traffic_->toPlainText(); }

QString CommunicationWindow::connection_text() const { return connection_->text(); }

QString connection_line(const Modbusinis& s, bool tcp, bool open)
{
    const QString closed = open ? QString() : QStringLiteral("  (closed)");
    // Over Modbus TCP the line settings mean nothing; the slave address is the unit id.
    if (tcp)
        return QStringLiteral("%1  unit %2%3").arg(QString::fromStdString(s.Address)).arg(s.InverterAddress).arg(closed);
    // Data bits 8, parity "N" and 1 stop bit run together as "8N1".
    return QStringLiteral("%1  %2 baud %3%4%5  slave %6%7")
        .arg(QString::fromStdString(s.Address))
        .arg(s.BaudRate)
        .arg(s.DataBits)
        .arg(QString::fromStdString(s.Parity))
        .arg(s.StopBits)
        .arg(s.InverterAddress)
        .arg(closed);
}

void show_communication_window()
{
    if (!the_window)
        the_window = new CommunicationWindow;  // lives until the process ends, like the other windows
    bring_to_view(the_window);
}

CommunicationWindow* communication_window() { return the_window; }
