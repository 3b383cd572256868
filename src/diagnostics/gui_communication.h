// The "COMMUNICATION" window: counters of the current connection with a Reset button, and
// the traffic of its last exchanges, saved to a text file on request. The traffic is recorded
// from start-up on, whether the window is shown, hidden, minimised or paused; the view holds
// still while paused or scrolled up, and a gap line marks exchanges the record dropped before
// the view showed them.
#pragma once

#include "diagnostics/traffic_log.h"
#include "link/serial_settings.h"

#include <QWidget>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class CommunicationWindow : public QWidget {
public:
    CommunicationWindow();
    ~CommunicationWindow() override;

    // Paused, the view holds still; the record goes on.
    void set_paused(bool paused);
    bool paused() const { return paused_; }
    // Takes the counters now, and the new traffic unless the view holds still (the window's
    // timer does this 4 times a second while the window is shown).
    void refresh();
    void reset_counters();
    // Writes the kept exchanges as text; returns an error text, or an empty string.
    QString save_traffic(const QString& path) const;

    // The counter shown under a name ("Requests", "Time-outs", "Exception 2", ...); empty when none.
    QString counter_text(const QString& name) const;
    QString traffic_view_text() const;
    // The line above the counters naming the connection.
    QString connection_text() const;
    // The record the window shows (the tool's traffic record).
    const TrafficLog& traffic() const;
    TrafficLog& traffic();
    // The line under the buttons saying how many exchanges the held view does not show yet.
    QString held_back_text() const;
    // True while the traffic view keeps its newest line in view.
    bool follows_newest() const;
    // The traffic view itself, for keys and scrolling.
    QPlainTextEdit* traffic_view() const { return traffic_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Adds what the record took since the view last looked, after a gap line for what it
    // dropped meanwhile; false when there was nothing to add.
    bool append_new_traffic();
    // Says how many exchanges a held view does not show.
    void show_held_back();
    // Scrolls to the newest line and follows from then on.
    void show_newest();
    // The captions name the counters as they apply to the link: RTU or Modbus TCP.
    void name_counters(bool tcp);

    uint64_t seen_ = 0;
    bool paused_ = false;
    bool following_ = true;   // the view keeps the newest line in view
    std::vector<QLabel*> captions_;
    std::vector<QLabel*> counters_;
    QLabel* held_back_ = nullptr;
    QLabel* connection_ = nullptr;
    QLabel* exceptions_ = nullptr;
    QPlainTextEdit* traffic_ = nullptr;
    QPushButton* pause_button_ = nullptr;
    QTimer* timer_ = nullptr;
};

// The connection as the window names it: port, line settings and slave address; over Modbus TCP
// the endpoint and the unit id. "(closed)" follows while it is not open.
QString connection_line(const Modbusinis& settings, bool tcp, bool open);

// The tool's record of the exchanges on its connections, attached by record_traffic().
TrafficLog& traffic_record();
// Attaches the traffic record to the connections' exchanges (at start-up; once).
void record_traffic();

// Shows the window (built on first use) and brings it to view, also out of its minimised state.
void show_communication_window();
// The window (nullptr before it was first shown).
CommunicationWindow* communication_window();
