// Shared set-up of the window tests: the tool's windows, built once per test program as
// start-up builds them, and a drive simulator joined to the tool as its connection.
#pragma once

#include "app/shared_state.h"
#include "app/version.h"
#include "link/modbus.h"
#include "link/gui_setform.h"
#include "sim/drive_simulator.h"
#include "ui/gui.h"
#include "ui/gui_control.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Builds the three forms once, on the test program's application object.
inline void ensure_windows()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    ZOLT_version = kZoltVersionText;
    Gui_forms();
}

// Processes events until the condition holds or the deadline passes; returns the condition.
inline bool wait_until(const std::function<bool()>& condition, int deadline_ms = 10000)
{
    QDeadlineTimer deadline(deadline_ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Waits until the control page's queued writes have been sent and their outcomes shown.
inline bool page_writes_done()
{
    if (!wait_until([] { return commands_idle(); }))
        return false;
    QCoreApplication::processEvents();  // the outcome of the last write, posted to the page
    return true;
}

// Requests of one function to one register in the simulator's log.
inline std::vector<uint16_t> written_values(const DriveSimulator& sim, uint16_t address)
{
    std::vector<uint16_t> values;
    for (const SimRequest& r : sim.request_log())
        if (r.function == 6 && r.address == address)
            values.push_back(r.value_or_quantity);
    return values;
}

// A simulated EVRO drive on a pseudo-terminal, installed as the tool's connection while it lives.
class SimulatedLink {
public:
    SimulatedLink()
        : sim_(SimulatorOptions {})
    {
        if (auto error = sim_.start())
            ADD_FAILURE() << *error;
        Modbusinis settings;
        settings.Address = sim_.device_path();
        settings.BaudRate = 9600;
        settings.DataBits = 8;
        settings.Parity = "N";
        settings.StopBits = 1;
        settings.InverterAddress = 1;
        connection_ = std::make_shared<ModbusConnection>(settings);
        if (auto error = connection_->open())
            ADD_FAILURE() << error->message();
        std::lock_guard lock(shared_state_lock());
        Modbusini = settings;
        client = connection_;
    }
    ~SimulatedLink()
    {
        std::lock_guard lock(shared_state_lock());
        if (client == connection_)
            client.reset();
    }
    DriveSimulator& sim() { return sim_; }

private:
    DriveSimulator sim_;
    std::shared_ptr<ModbusConnection> connection_;
};

// Waits until the connection switch that an apply started has replaced `before` and has
// finished: the new connection has been opened (or failed to open) and the poller started.
// Replacement alone is not enough: the switch stores the new connection before it opens it.
inline bool wait_for_switch(const std::shared_ptr<ModbusConnection>& before)
{
    return wait_until([&] { return current_client() && current_client() != before && !connection_switch_pending(); },
                      20000);
}

// True when the lamp exists and is lit (lamps show by being visible).
inline bool shown(const QLabel* lamp) { return lamp && !lamp->isHidden(); }

// Clears the remembered Modbus TCP entries so that the port list holds only serial ports.
inline void forget_recent_entries()
{
    QSettings(QStringLiteral("ZOLT"), QStringLiteral("zolt")).remove(QStringLiteral("link/recent_tcp_ports"));
    list_recent_tcp_ports();
}

// Connects the tool, through the port dialog as a user does, to the simulated drive as EVRO,
// slave 1 at the second rate of the list, and waits for the switch to finish.
inline bool connect_to_simulated_evro()
{
    QComboBox* port = setform_selectors.port;
    const int simulated = port->findText(QStringLiteral("Simulated drive=SIM"));
    if (simulated < 0)
        return false;
    port->setCurrentIndex(simulated);
    setform_selectors.model->setCurrentText(QStringLiteral("EVRO"));
    setform_selectors.slave->setCurrentIndex(0);
    setform_selectors.baud->setCurrentIndex(1);
    show_port_settings();
    const std::shared_ptr<ModbusConnection> before = current_client();
    btn_setform_OK->click();
    return wait_for_switch(before);
}
