// Shared set-up of the window tests: the tool's windows, built once per test program as
// start-up builds them, and the steps that connect them to a drive.
#pragma once

#include "base/shared_state.h"
#include "eventually.h"
#include "base/version.h"
#include "link/modbus.h"
#include "link/gui_setform.h"
#include "simulated_drive.h"
#include "app/gui_windows.h"
#include "ui/gui.h"
#include "ui/gui_control.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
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

// Waits until the control page's queued writes have been sent and their outcomes shown.
inline ::testing::AssertionResult page_writes_done()
{
    ::testing::AssertionResult idle = eventually([] { return commands_idle(); });
    QCoreApplication::processEvents();  // the outcome of the last write, posted to the page
    return idle;
}

// Waits until the connection switch that an apply started has replaced `before` and has
// finished: the new connection has been opened (or failed to open) and the poller started.
// Replacement alone is not enough: the switch stores the new connection before it opens it.
inline ::testing::AssertionResult wait_for_switch(const std::shared_ptr<ModbusConnection>& before)
{
    return eventually([&] { return current_client() && current_client() != before && !connection_switch_pending(); },
                      std::chrono::seconds(20));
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
// at the slave address of the list's index (slave 1 by default) and the second rate of the list,
// and waits for the switch to finish.
inline ::testing::AssertionResult connect_to_simulated_evro(int slave_index = 0)
{
    QComboBox* port = setform_selectors.port;
    const int simulated = port->findText(QStringLiteral("Simulated drive=SIM"));
    if (simulated < 0)
        return ::testing::AssertionFailure() << "the port list has no simulated drive";
    port->setCurrentIndex(simulated);
    setform_selectors.model->setCurrentText(QStringLiteral("EVRO"));
    setform_selectors.slave->setCurrentIndex(slave_index);
    setform_selectors.baud->setCurrentIndex(1);
    show_port_settings();
    const std::shared_ptr<ModbusConnection> before = current_client();
    btn_setform_OK->click();
    return wait_for_switch(before);
}
