// Waiting for a condition instead of for a fixed time. The machine that runs the tests may be
// slow and busy, so limits are generous; a test waits only as long as its condition needs.
#pragma once

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Checks `condition` every few milliseconds until it holds or `limit` passes. On the window
// thread it handles Qt events meanwhile (queued calls, timers, posted widget changes), so the
// windows move on while a test waits. The result says how long it waited when the condition
// never held: use it in ASSERT_TRUE/EXPECT_TRUE (which print the condition's text too) or `if`.
template <typename Condition>
::testing::AssertionResult eventually(Condition&& condition, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    using clock = std::chrono::steady_clock;
    const auto give_up = clock::now() + limit;
    QCoreApplication* const app = QCoreApplication::instance();
    const bool window_thread = app && QThread::currentThread() == app->thread();
    for (;;) {
        if (condition())
            return ::testing::AssertionSuccess();
        if (clock::now() >= give_up)
            return ::testing::AssertionFailure() << "the condition still did not hold after " << limit.count() << " ms";
        if (window_thread)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
