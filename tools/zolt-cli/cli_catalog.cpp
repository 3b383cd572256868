// zolt-cli catalog MODEL --json | --list: prints a drive catalogue as JSON, after activation
// (so the rows carry their English names), or lists the model names.
#include "cli_arguments.h"
#include "cli_verbs.h"

#include "catalog/model_registry.h"
#include "catalog/parameter_code.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>

namespace {

// fromStdString reads the bytes as UTF-8, which the catalogue texts must therefore be for Chinese
// names to come out right.
QString text(const std::string& s) { return QString::fromStdString(s); }

// Entry 0 of a field holds its caption and the choices start at entry 1, so a field of three
// entries gives a caption and two options. An empty field gives an empty caption and no options,
// and still takes its place in the array.
QJsonArray fields_json(const ZOLT_code& row)
{
    QJsonArray fields;
    for (const auto& field : row.Opt) {
        QJsonArray options;
        for (size_t k = 1; k < field.size(); ++k)
            options.append(QJsonObject {{"value", field[k].Value}, {"name", text(field[k].Name)}});
        fields.append(QJsonObject {{"caption", field.empty() ? QString() : text(field[0].Name)}, {"options", options}});
    }
    return fields;
}

QJsonObject row_json(const ZOLT_code& row, const ZOLT_name_entry* names)
{
    // A header row gets the tag of its group as code, any other row the code made from group and
    // number. The name_cn key is present even without a name, with an empty text, so readers find
    // the same keys in every row.
    return QJsonObject {
        {"header", row.FirstMenu},
        {"group", int(row.GroupAddr)},
        {"number", int(row.SerialAddr)},
        {"code", text(row.FirstMenu ? group_tag(row.GroupAddr) : parameter_code(row.GroupAddr, row.SerialAddr))},
        {"name", text(row.Name)},
        {"name_cn", names && !names->empty() ? text(names->at(0)) : QString()},
        {"types", text(row.Types)},
        {"signed", row.Signed},
        {"min", qint64(row.MinValue)},
        {"max", qint64(row.MaxValue)},
        {"unit", text(row.Unit)},
        {"fields", fields_json(row)},
    };
}

QJsonObject catalogue_json(const ZOLT_data& d)
{
    QJsonArray rows;
    // Names are matched to rows by index. The name table may be shorter than the row table: with
    // 100 rows and 90 name entries, rows 90 to 99 get a null pointer instead of a read past the
    // end.
    for (size_t i = 0; i < d.ZOLT_code.size(); ++i)
        rows.append(row_json(d.ZOLT_code[i], i < d.ZOLT_language.size() ? &d.ZOLT_language[i] : nullptr));
    QJsonArray monitors;
    for (const ZOLT_display& m : d.ZOLT_display)
        monitors.append(QJsonObject {
            {"name", text(m.Name)}, {"addr", int(m.Addr)}, {"style", text(m.style)}, {"signed", m.Signed},
            {"unit", text(m.unit)}});
    // QJsonObject keeps its keys sorted, so the order written here does not decide the order in
    // the output. The arrays do keep the catalogue's order.
    return QJsonObject {
        {"model", text(d.ZOLT_model_name)},
        {"run_hz", int(d.ZOLT_RUN_HZ)},
        {"command_source", int(d.ZOLT_RUN_command_source)},
        {"frequency_source", int(d.ZOLT_Frequency_source)},
        {"frequency_source_value", int(d.ZOLT_Frequency_source_value)},
        {"rows", rows},
        {"monitors", monitors},
    };
}

int run_catalog(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Prints the catalogue of a drive model as JSON.");
    parser.addHelpOption();
    QCommandLineOption json("json", "Print the catalogue as JSON.");
    QCommandLineOption list("list", "List the model names.");
    parser.addOptions({json, list});
    parser.addPositionalArgument("MODEL", model_help());
    if (const auto status = parse_verb_arguments(parser, argc, argv, 1))
        return *status;

    // --list is handled first and needs no model; a MODEL or --json given with it has no effect.
    if (parser.isSet(list)) {
        for (const ZOLT_data* d : all_catalogues())
            std::printf("%s\n", d->ZOLT_model_name.c_str());
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    // Two or more models were already refused by the parser call with its limit of 1, so this
    // catches a missing model or a missing --json.
    if (positional.size() != 1 || !parser.isSet(json)) {
        std::fprintf(stderr, "usage: zolt-cli catalog MODEL --json | zolt-cli catalog --list\n");
        return 2;
    }
    const std::string model = positional[0].toStdString();
    // A local catalogue that activate_model fills for the named model. It must succeed before
    // catalogue_json reads the object; an unknown name ends with status 2 and nothing on standard
    // output.
    ZOLT_data catalogue;
    if (!activate_model(catalogue, model))
        return verb_failure("catalog", unknown_model_text(model), 2);
    const QByteArray out = QJsonDocument(catalogue_json(catalogue)).toJson(QJsonDocument::Indented);
    // toJson gives UTF-8, and fwrite passes those bytes on unchanged, without converting them to
    // the local encoding.
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}

CliVerb catalog_verb {"catalog", "Print a drive catalogue as JSON, or list the models", run_catalog};

} // namespace
