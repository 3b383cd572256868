#include "diagnostics/gui_communication.h"

#include "link/exchange_monitor.h"
#include "link/modbus.h"
#include "ui/gui.h"
#include "ui/window_placement.h"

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

namespace {

CommunicationWindow* the_window = nullptr;

QString micro_text(std::chrono::microseconds t) { return QStringLiteral("%1 ms").arg(double(t.count()) / 1000.0, 0, 'f', 1); }

const char* const kCounterNames[] = {"Requests", "Answers", "Time-outs", "CRC/frame errors", "Line errors",
                                     "Late or stray frames discarded", "Exception answers", "Mean answer time",
                                     "Max answer time", "Block reads refused"};

} // namespace

CommunicationWindow::CommunicationWindow()
    : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("communicationWindow"));
    setWindowTitle(QStringLiteral("COMMUNICATION"));
    setWindowIcon(icon);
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
    for (const char* name : kCounterNames) {
        auto* caption = new QLabel(QString::fromUtf8(name), this);
        auto* value = new QLabel(QStringLiteral("0"), this);
        value->setObjectName(QString::fromUtf8(name));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(90);
        grid->addWidget(caption, row % 5, (row / 5) * 2);
        grid->addWidget(value, row % 5, (row / 5) * 2 + 1);
        counters_[QString::fromUtf8(name)] = value;
        ++row;
    }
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
    buttons->addStretch();
    layout->addLayout(buttons);

    traffic_ = new QPlainTextEdit(this);
    traffic_->setObjectName(QStringLiteral("trafficView"));
    traffic_->setReadOnly(true);
    traffic_->setLineWrapMode(QPlainTextEdit::NoWrap);
    traffic_->setMaximumBlockCount(int(log_.capacity()) * 2);  // two lines per exchange
    traffic_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(traffic_, 1);
    traffic_->installEventFilter(this);
    // The view follows the newest exchange as a terminal does: scrolled up by the user, it stays
    // where they put it; back at the bottom, it follows again.
    // Only what the user does to the scroll bar (wheel, keys, dragging, clicks) counts; the bar
    // also moves when lines come and go, which says nothing about where the user wants to be.
    QScrollBar* bar = traffic_->verticalScrollBar();
    connect(bar, &QAbstractSlider::actionTriggered, this,
            [this, bar] { following_ = bar->sliderPosition() >= bar->maximum(); });

    timer_ = new QTimer(this);
    timer_->setInterval(250);
    connect(timer_, &QTimer::timeout, this, [this] { refresh(); });
}

CommunicationWindow::~CommunicationWindow() { listen(false); }

void CommunicationWindow::listen(bool on)
{
    if (on == listening_)
        return;
    listening_ = on;
    set_exchange_listener(on ? &log_ : nullptr);
}

void CommunicationWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    listen(!paused_);
    timer_->start();
    refresh();
}

void CommunicationWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    listen(false);
    timer_->stop();
}

void CommunicationWindow::set_paused(bool paused)
{
    paused_ = paused;
    pause_button_->setText(paused ? QStringLiteral("Resume traffic") : QStringLiteral("Pause traffic"));
    listen(!paused && isVisible());
}

void CommunicationWindow::refresh()
{
    const std::shared_ptr<ModbusConnection> link = current_client();
    if (!link) {
        connection_->setText(QStringLiteral("No connection"));
    } else {
        connection_->setText(connection_line(link->settings(), link->is_tcp(), link->is_open()));
        const ExchangeCounts c = link->counters().counts();
        counters_[QStringLiteral("Requests")]->setNum(double(c.requests));
        counters_[QStringLiteral("Answers")]->setNum(double(c.answers));
        counters_[QStringLiteral("Time-outs")]->setNum(double(c.timeouts));
        counters_[QStringLiteral("CRC/frame errors")]->setNum(double(c.bad_frames));
        counters_[QStringLiteral("Line errors")]->setNum(double(c.line_errors));
        counters_[QStringLiteral("Late or stray frames discarded")]->setNum(double(c.discarded));
        counters_[QStringLiteral("Exception answers")]->setNum(double(c.exception_total()));
        counters_[QStringLiteral("Mean answer time")]->setText(micro_text(c.mean_answer_time));
        counters_[QStringLiteral("Max answer time")]->setText(micro_text(c.max_answer_time));
        counters_[QStringLiteral("Block reads refused")]->setText(
            link->counters().single_reads()
                ? QStringLiteral("%1: live values go one register a request").arg(c.blocks_refused)
                : QStringLiteral("0"));
        QString by_code;
        for (size_t code = 0; code < c.exceptions.size(); ++code)
            if (c.exceptions[code])
                by_code += QStringLiteral("   code %1: %2").arg(code).arg(c.exceptions[code]);
        exceptions_->setText(by_code.isEmpty() ? QStringLiteral("Exceptions by code: none")
                                               : QStringLiteral("Exceptions by code:") + by_code);
    }
    if (paused_)
        return;
    QString fresh;
    for (const ExchangeRecord& record : log_.newer_than(seen_))
        fresh += QString::fromStdString(traffic_text(record));
    if (!fresh.isEmpty()) {
        fresh.chop(1);  // appendPlainText starts a line of its own
        QScrollBar* bar = traffic_->verticalScrollBar();
        const int kept_position = bar->value();
        const int lines_before = traffic_->document()->blockCount();
        traffic_->appendPlainText(fresh);
        // Lines dropped at the top and a burst of new ones move the view on their own: put it
        // where the user wants it, at the newest line or on the lines they had scrolled to.
        if (following_) {
            show_newest();
        } else {
            const int dropped = lines_before + int(fresh.count(QLatin1Char('\n'))) + 1
                              - traffic_->document()->blockCount();
            bar->setValue(std::max(0, kept_position - dropped));
        }
    }
}

void CommunicationWindow::show_newest()
{
    QTextCursor end = traffic_->textCursor();
    end.movePosition(QTextCursor::End);
    traffic_->setTextCursor(end);
    QScrollBar* bar = traffic_->verticalScrollBar();
    bar->setValue(bar->maximum());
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

void CommunicationWindow::reset_counters()
{
    if (const auto link = current_client())
        link->counters().reset();
    refresh();
}

QString CommunicationWindow::save_traffic(const QString& path) const
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    if (!out)
        return QStringLiteral("Cannot write %1").arg(path);
    log_.write_text(out);
    out.flush();
    if (!out)
        return QStringLiteral("Writing %1 failed").arg(path);
    return {};
}

QString CommunicationWindow::counter_text(const QString& name) const
{
    const auto it = counters_.find(name);
    return it == counters_.end() ? QString() : it->second->text();
}

QString CommunicationWindow::traffic_view_text() const { return traffic_->toPlainText(); }

QString CommunicationWindow::connection_text() const { return connection_->text(); }

QString connection_line(const Modbusinis& s, bool tcp, bool open)
{
    const QString closed = open ? QString() : QStringLiteral("  (closed)");
    // Over Modbus TCP the line settings mean nothing; the slave address is the unit id.
    if (tcp)
        return QStringLiteral("%1  unit %2%3").arg(QString::fromStdString(s.Address)).arg(s.InverterAddress).arg(closed);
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
