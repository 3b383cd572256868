// Runs build/zolt-cli as a separate process, the way a user runs it.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

struct CliRun {
    int status = -1;
    QByteArray out, err;
};

inline CliRun zolt_cli(const QStringList& args, int timeout_ms = 120000)
{
    QProcess p;
    p.start(QStringLiteral(ZOLT_BINARY_DIR "/zolt-cli"), args);
    EXPECT_TRUE(p.waitForFinished(timeout_ms));
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}
