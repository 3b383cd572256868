#include "cli_arguments.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int verb_failure(const char* verb, const std::string& message, int status)
{
    std::fprintf(stderr, "zolt-cli %s: %s\n", verb, message.c_str());
    return status;
}

int usage_error(const char* verb_program, const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", verb_program, qPrintable(message));
    return 2;
}

std::optional<int> parse_verb_arguments(QCommandLineParser& parser, int argc, char** argv, int max_positional)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (!parser.parse(args))
        return usage_error(argv[0], parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        // The parser names the program by its file path; the verb is run as "zolt-cli VERB".
        QString help = parser.helpText();
        const qsizetype line_end = help.indexOf(QLatin1Char('\n'));
        const QString first_line = help.left(line_end);
        const qsizetype options_at = first_line.indexOf(QStringLiteral(" [options]"));
        const qsizetype rest_at = options_at >= 0 ? options_at : first_line.size();
        help.replace(0, rest_at, QStringLiteral("Usage: ") + QString::fromLocal8Bit(argv[0]));
        std::printf("%s", help.toLocal8Bit().constData());
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > max_positional)
        return usage_error(argv[0], QStringLiteral("unexpected argument '%1'").arg(positional.at(max_positional)));
    return std::nullopt;
}
