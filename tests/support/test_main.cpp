// Entry point of every test program: a QApplication on the offscreen platform, so that
// tests of widgets, queued calls and timers run in the same process as plain tests.
// Settings go to a temporary folder of their own, never to the user's.
#include "app/simulated_port.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QTemporaryDir settings_dir;
    if (!settings_dir.isValid())
        return 1;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, settings_dir.path());
    // As the tool does at start-up: the port list ends with the simulated drive.
    provide_simulated_drive_port();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
