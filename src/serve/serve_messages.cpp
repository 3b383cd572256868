/*
 * Builds the topics and JSON payloads from plain report structs, without keeping any state.
 * state_message and fault_message convert their texts to Qt strings, assemble one object and have
 * compact turn it into a std::string. Values that were not read stay in the message as null or as
 * the last reading, so its fields are the same in every cycle.
 */
#include "serve/serve_messages.h"

#include "catalog/register_map.h"
#include "trend/sample_csv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A string_view need not end in a zero byte, so the length is passed along.
QString serve_text(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// An empty value becomes an explicit null rather than a missing field.
QJsonValue optional_json(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonObject value_json(const QJsonValue& value, bool read)
{
    return QJsonObject {{"value", value}, {"read", read}};
}

std::string compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

std::string drive_topic(std::string_view drive, std::string_view leaf)
{
    return "zolt/" + std::string(drive) + "/" + std::string(leaf);
}

std::string serve_topic(std::string_view serve_name) { return "zolt/serve/" + std::string(serve_name); }

std::string state_message(const DriveStateReport& report)
{
    QJsonValue run(QJsonValue::Null);
    QJsonValue direction(QJsonValue::Null);
    // Before the first reading both run and direction stay null. A stopped drive has a null
    // direction as well, and every code other than stopped and forward counts as reverse.
    if (report.run_status) {
        const bool stopped = *report.run_status == reg::RunStatusStopped;
        run = stopped ? "stopped" : "running";
        if (!stopped)
            direction = *report.run_status == reg::RunStatusForward ? "forward" : "reverse";
    }
    QJsonArray items;
    for (const StateItem& item : report.items)
        items.append(QJsonObject {{"name", serve_text(item.name)},
                                  {"value", optional_json(item.value.value)},
                                  {"unit", serve_text(item.unit)},
                                  {"read", item.value.read}});
    // The common value and read pair, to which only the frequency adds a unit.
    QJsonObject frequency = value_json(optional_json(report.frequency.value), report.frequency.read);
    frequency.insert("unit", "Hz");
    return compact(QJsonObject {
        {"time", serve_text(iso_time(report.time))},
        {"serve", serve_text(report.serve_name)},
        {"online", report.online},
        {"run", value_json(run, report.run_read)},
        {"direction", value_json(direction, report.run_read)},
        {"fault", value_json(report.fault_code ? QJsonValue(int(*report.fault_code)) : QJsonValue(QJsonValue::Null),
                             report.fault_read)},
        {"frequency", frequency},
        {"items", items},
    });
}

std::string fault_message(const FaultReport& report)
{
    // The whole CSV travels as one JSON string, its line breaks escaped.
    return compact(QJsonObject {
        {"code", int(report.code)},
        {"time", serve_text(iso_time(report.time))},
        {"from", serve_text(iso_time(report.from))},
        {"to", serve_text(iso_time(report.to))},
        {"csv", serve_text(report.csv)},
    });
}
