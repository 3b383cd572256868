// The "COMMUNICATION" window: counters of the current connection with a Reset button, and
// the traffic of its last exchanges, pausable and saved to a text file on request. The
// traffic is recorded only while the window is shown and not paused.
#pragma once

#include "diagnostics/traffic_log.h"
#include "link/modbus.h"

#include <QWidget>

#include <map>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class CommunicationWindow : public QWidget {
public:
    CommunicationWindow();
    ~CommunicationWindow() override;

    void set_paused(bool paused);
    bool paused() const { return paused_; }
    // Takes the counters and the new traffic now (the window's timer does this 4 times a second).
    void refresh();
    void reset_counters();
    // Writes the kept exchanges as text; returns an error text, or an empty string.
    QString save_traffic(const QString& path) const;

    // The counter shown under a name ("Requests", "Time-outs", "Exception 2", ...); empty when none.
    QString counter_text(const QString& name) const;
    QString traffic_view_text() const;
    // The line above the counters naming the connection.
    QString connection_text() const;
    const TrafficLog& traffic() const { return log_; }
    TrafficLog& traffic() { return log_; }
    // True while the traffic view keeps its newest line in view.
    bool follows_newest() const;
    // The traffic view itself, for keys and scrolling.
    QPlainTextEdit* traffic_view() const { return traffic_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void listen(bool on);
    // Scrolls to the newest line and follows from then on.
    void show_newest();

    TrafficLog log_;
    uint64_t seen_ = 0;
    bool paused_ = false;
    bool listening_ = false;
    bool following_ = true;   // the view keeps the newest line in view
    std::map<QString, QLabel*> counters_;
    QLabel* connection_ = nullptr;
    QLabel* exceptions_ = nullptr;
    QPlainTextEdit* traffic_ = nullptr;
    QPushButton* pause_button_ = nullptr;
    QTimer* timer_ = nullptr;
};

// The connection as the window names it: port, line settings and slave address; over Modbus TCP
// the endpoint and the unit id. "(closed)" follows while it is not open.
QString connection_line(const Modbusinis& settings, bool tcp, bool open);

// Shows the window (built on first use) and brings it to view, also out of its minimised state.
void show_communication_window();
// The window (nullptr before it was first shown).
CommunicationWindow* communication_window();
