// The state message of a drive: run status and direction as the run-status register gives them,
// values not read this cycle marked so.
#include "serve/serve_messages.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// A parse error is a non-fatal failure: the text is printed and the caller goes on with an empty
// object, so its own checks fail as well.
QJsonObject parsed(const std::string& text)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

TEST(StateMessage, RunAndDirectionFollowTheRunStatusRegister)
{
    struct Case {
        // No value stands for a register that has never been read.
        std::optional<uint16_t> status;
        QJsonValue run;
        QJsonValue direction;
    };
    const QJsonValue none(QJsonValue::Null);
    // Code 3 alone is stopped here. Code 0 is expected to count as running in reverse, just like
    // 2, and without a code both values are null.
    for (const Case& c : {Case {3, "stopped", none}, Case {1, "running", "forward"}, Case {2, "running", "reverse"},
                          Case {0, "running", "reverse"}, Case {std::nullopt, none, none}}) {
        // The trace shows -1 for the case without a code, which no unsigned register value can be.
        SCOPED_TRACE(c.status ? int(*c.status) : -1);
        DriveStateReport report;
        report.run_status = c.status;
        report.run_read = c.status.has_value();
        const QJsonObject s = parsed(state_message(report));
        EXPECT_EQ(s["run"].toObject(), (QJsonObject {{"value", c.run}, {"read", c.status.has_value()}}));
        EXPECT_EQ(s["direction"].toObject(), (QJsonObject {{"value", c.direction}, {"read", c.status.has_value()}}));
    }
}

TEST(StateMessage, KeepsTheLastValueOfWhatWasNotReadAndQuotesNames)
{
    DriveStateReport report;
    // The count is in milliseconds and ends in 250, which must survive as ".250" in the UTC text.
    report.time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1797561601250));
    report.serve_name = "host-1";
    report.online = false;
    report.fault_code = 12;
    report.frequency = {37.5, false};
    // The quotes in the name must be escaped for the JSON to parse at all. The second item has
    // never been read.
    report.items = {{"Torque \"filtered\", %", "%", {-5.5, true}}, {"Bus voltage", "V", {std::nullopt, false}}};
    const QJsonObject s = parsed(state_message(report));
    EXPECT_EQ(s["time"], "2026-12-18T02:40:01.250Z");
    EXPECT_EQ(s["serve"], "host-1");
    EXPECT_EQ(s["online"], false);
    EXPECT_EQ(s["fault"].toObject(), (QJsonObject {{"value", 12}, {"read", false}}));
    // An unread value that was known before stays as 37.5, whereas one never known becomes null,
    // as the last check shows.
    EXPECT_EQ(s["frequency"].toObject(), (QJsonObject {{"value", 37.5}, {"unit", "Hz"}, {"read", false}}));
    EXPECT_EQ(s["items"][0].toObject(),
              (QJsonObject {{"name", "Torque \"filtered\", %"}, {"value", -5.5}, {"unit", "%"}, {"read", true}}));
    EXPECT_EQ(s["items"][1].toObject(),
              (QJsonObject {{"name", "Bus voltage"}, {"value", QJsonValue::Null}, {"unit", "V"}, {"read", false}}));
}

} // namespace
