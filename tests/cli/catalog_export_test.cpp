// zolt-cli catalog, run as a process the way a user runs it.
#include "zolt_cli.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>

namespace {

// Returns the first row with this code. If there is none, the result is an empty object whose
// fields read as empty text, 0 or false; the callers below expect other values, so a missing row
// fails their checks.
QJsonObject row_with_code(const QJsonArray& rows, const QString& code)
{
    for (const auto& r : rows)
        if (r.toObject()["code"].toString() == code)
            return r.toObject();
    return {};
}

TEST(CatalogExport, ListsTheFiveModels)
{
    CliRun r = zolt_cli({"catalog", "--list"}, 30000);
    EXPECT_EQ(r.status, 0);
    // The whole output is compared, so the order of the models, one name to a line, and the final
    // newline are fixed as well.
    EXPECT_EQ(r.out, "ARVO\nBELTA\nCIRRO\nDELMA\nEVRO\n");
}

TEST(CatalogExport, UnknownModelExitsWithTwoAndSaysSo)
{
    CliRun r = zolt_cli({"catalog", "ZETA", "--json"}, 30000);
    EXPECT_EQ(r.status, 2);
    // A refusal leaves standard output empty, so a script that pipes the JSON does not receive
    // part of a document.
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains("unknown model 'ZETA'")) << r.err.toStdString();
}

TEST(CatalogExport, ArvoAsJson)
{
    CliRun r = zolt_cli({"catalog", "ARVO", "--json"}, 30000);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QJsonParseError error;
    const QJsonObject doc = QJsonDocument::fromJson(r.out, &error).object();
    // fromJson yields a null document for malformed text; stopping here shows that cause instead
    // of a run of failures in the checks below.
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(doc["model"].toString(), "ARVO");
    EXPECT_EQ(doc["run_hz"].toInt(), 0x1001);
    EXPECT_EQ(doc["command_source"].toInt(), 2);
    EXPECT_EQ(doc["frequency_source"].toInt(), 3);
    EXPECT_EQ(doc["frequency_source_value"].toInt(), 9);

    const QJsonArray rows = doc["rows"].toArray();
    // Group headers are rows too and count among the 307. A header's code is the bare group tag,
    // P0, while a parameter's adds the serial, P0.01.
    ASSERT_EQ(rows.size(), 307);
    const QJsonObject header = rows[0].toObject();
    EXPECT_TRUE(header["header"].toBool());
    EXPECT_EQ(header["code"].toString(), "P0");
    EXPECT_EQ(header["group"].toInt(), 0xF0);
    EXPECT_EQ(header["name"].toString(), "Basic function group");
    EXPECT_EQ(header["name_cn"].toString(), "基本参数");
    EXPECT_EQ(header["max"].toInt(), 2);
    EXPECT_EQ(header["unit"].toString(), "0,2");

    const QJsonObject p001 = rows[1].toObject();
    EXPECT_FALSE(p001["header"].toBool());
    EXPECT_EQ(p001["code"].toString(), "P0.01");
    EXPECT_EQ(p001["types"].toString(), "Hex");
    EXPECT_EQ(p001["fields"].toArray().size(), 1);

    const QJsonObject p002 = row_with_code(rows, "P0.02");
    EXPECT_EQ(p002["name"].toString(), "Command source selection");
    const QJsonObject field = p002["fields"].toArray()[0].toObject();
    EXPECT_EQ(field["caption"].toString(), "");
    const QJsonArray opts = field["options"].toArray();
    ASSERT_EQ(opts.size(), 3);
    EXPECT_EQ(opts[2].toObject()["value"].toInt(), 2);
    EXPECT_EQ(opts[2].toObject()["name"].toString(), "Communication command channel (LED flashing)");

    const QJsonObject p012 = row_with_code(rows, "P0.12");
    // These limits do not fit 16 bits, so the export must not narrow them to the width of a
    // register.
    EXPECT_EQ(p012["min"].toInteger(), -69618);
    EXPECT_EQ(p012["max"].toInteger(), 192522);
    // The trailing space belongs to the expected name: the text is exported untrimmed.
    EXPECT_EQ(row_with_code(rows, "PP.00")["name"].toString(), "User password ");
    EXPECT_EQ(row_with_code(rows, "PP")["header"].toBool(), true);
    EXPECT_EQ(row_with_code(rows, "A5.00")["name"].toString(), "DPWM switchover frequency upper limit");

    const QJsonArray monitors = doc["monitors"].toArray();
    ASSERT_EQ(monitors.size(), 78);
    EXPECT_EQ(monitors[0].toObject()["name"].toString(), "Null");
    EXPECT_EQ(monitors[2].toObject()["name"].toString(), "Runing frequency");
    EXPECT_EQ(monitors[2].toObject()["addr"].toInt(), 0x1001);
    EXPECT_EQ(monitors[2].toObject()["style"].toString(), "0.01");
}

TEST(CatalogExport, MonitorsSayWhetherTheirValueIsSigned)
{
    CliRun r = zolt_cli({"catalog", "EVRO", "--json"}, 30000);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonArray monitors = QJsonDocument::fromJson(r.out).object()["monitors"].toArray();
    ASSERT_EQ(monitors.size(), 118);
    std::map<QString, bool> flags;
    for (const auto& m : monitors) {
        // toBool gives false for a missing key, so without this type check a monitor that lacks
        // the flag would pass as unsigned.
        ASSERT_TRUE(m.toObject()["signed"].isBool()) << m.toObject()["name"].toString().toStdString();
        flags[m.toObject()["name"].toString()] = m.toObject()["signed"].toBool();
    }
    // at() throws for a name that is not listed, which fails the test; operator[] would insert
    // false and let the EXPECT_FALSE lines pass.
    EXPECT_TRUE(flags.at("U1-30 Output torque, take the motor rated torque as 100%"));
    EXPECT_TRUE(flags.at("U1-29 Target torque, take the motor rated torque as 100%"));
    EXPECT_TRUE(flags.at("AI1 voltage"));
    EXPECT_FALSE(flags.at("U1-32 Torque upper limit, the rated current of the inverter is 100%"));
    EXPECT_FALSE(flags.at("Runing frequency"));
    EXPECT_FALSE(flags.at("Null"));
}

TEST(CatalogExport, MonitorsCarryTheirUnit)
{
    CliRun r = zolt_cli({"catalog", "EVRO", "--json"}, 30000);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    std::map<QString, QString> units;
    for (const auto& m : QJsonDocument::fromJson(r.out).object()["monitors"].toArray()) {
        // A missing unit would read as empty text and pass for the monitors that have none, so the
        // type is checked first.
        ASSERT_TRUE(m.toObject()["unit"].isString()) << m.toObject()["name"].toString().toStdString();
        units[m.toObject()["name"].toString()] = m.toObject()["unit"].toString();
    }
    // monitor_unit is expected to find nothing in the bare name "Bus voltage", so the exported
    // units cannot rest on that reading of the name alone.
    EXPECT_EQ(units.at("Bus voltage"), "V");
    EXPECT_EQ(units.at("Runing frequency"), "Hz");
    // The name spells the unit Kw, but the export must give kW.
    EXPECT_EQ(units.at("U1-05 Output power (Kw)"), "kW");
    EXPECT_EQ(units.at("U1-50 Motor temperature"), "\u2103");
    EXPECT_EQ(units.at("DI input flag"), "");
    EXPECT_EQ(units.at("Null"), "");
}

} // namespace
