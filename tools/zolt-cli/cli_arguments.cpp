/*
 * Turns the command line of a verb into checked values, and problems into one-line messages with
 * an exit status. A verb first calls parse_verb_arguments and returns at once if that yields a
 * status; only then does it read option values through the other helpers. Those return an empty
 * optional for a bad value and print nothing, so the verb words the message itself and usually
 * hands it to verb_failure. Stop signals are handled apart from this, by block_stop_signals.
 */
#include "cli_arguments.h"

#include <pthread.h>

#include "catalog/model_registry.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int verb_failure(const char* verb, const std::string& message, int status)
{
    if (verb)
        std::fprintf(stderr, "zolt-cli %s: %s\n", verb, message.c_str());
    else
        std::fprintf(stderr, "zolt-cli: %s\n", message.c_str());
    return status;
}

// Takes the full program text, such as argv[0] with "zolt-cli VERB", whereas verb_failure adds
// "zolt-cli" itself and takes the bare verb.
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
    // parse only reports failure, where process would end the program itself; this way the caller
    // keeps control of the exit status.
    if (!parser.parse(args))
        return usage_error(argv[0], parser.errorText());
    // Tested before the positional count, so --help works even with surplus arguments. The parser
    // must have a help option for this lookup.
    if (parser.isSet(QStringLiteral("help"))) {
        // The parser names the program by its file path; the verb is run as "zolt-cli VERB".
        QString help = parser.helpText();
        const qsizetype line_end = help.indexOf(QLatin1Char('\n'));
        const QString first_line = help.left(line_end);
        const qsizetype options_at = first_line.indexOf(QStringLiteral(" [options]"));
        const qsizetype rest_at = options_at >= 0 ? options_at : first_line.size();
        // Replaces all before " [options]" and keeps what follows: "Usage: /usr/bin/zolt-cli
        // [options] MODEL" becomes "Usage: zolt-cli catalog [options] MODEL". Without that marker
        // the entire first line is replaced.
        help.replace(0, rest_at, QStringLiteral("Usage: ") + QString::fromLocal8Bit(argv[0]));
        std::printf("%s", help.toLocal8Bit().constData());
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > max_positional)
        return usage_error(argv[0], QStringLiteral("unexpected argument '%1'").arg(positional.at(max_positional)));
    return std::nullopt;
}

std::optional<std::string> missing_options(const QCommandLineParser& parser,
                                           std::initializer_list<const QCommandLineOption*> required)
{
    std::string names;
    for (const QCommandLineOption* option : required)
        names += (names.empty() ? "--" : ", --") + option->names().first().toStdString();
    bool all_given = true;
    for (const QCommandLineOption* option : required)
        all_given = all_given && parser.isSet(*option);
    if (all_given)
        return std::nullopt;
    // "--port", "--port and --model", "--port, --model and --items"
    const size_t last_comma = names.rfind(", ");
    if (last_comma != std::string::npos)
        names.replace(last_comma, 2, " and ");
    return names + (required.size() == 1 ? " is" : " are") + " required (see --help)";
}

std::optional<int> option_number(const QCommandLineParser& parser, const QCommandLineOption& option, int lo, int hi,
                                 int base)
{
    bool ok = false;
    const int value = parser.value(option).toInt(&ok, base);
    // Text that is no number or does not fit an int clears ok. So does an option that was not
    // given and has no default, because its value is empty; callers with an optional number must
    // check isSet as well.
    if (!ok || value < lo || value > hi)
        return std::nullopt;
    return value;
}

std::optional<char> parity_letter(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    const QString parity = parser.value(option).toUpper();
    // The whole value is compared, so "e" is accepted as E while "even" and an empty value are
    // refused. That also guarantees a first character for at(0).
    if (parity != "N" && parity != "E" && parity != "O")
        return std::nullopt;
    return parity.at(0).toLatin1();
}

QString model_help() { return "Drive model: " + QString::fromStdString(model_names_text()) + "."; }

QCommandLineOption model_option() { return QCommandLineOption("model", model_help(), "MODEL"); }

std::string unknown_model_text(const std::string& name)
{
    return "unknown model '" + name + "' (" + model_names_text() + ")";
}

sigset_t block_stop_signals()
{
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // Blocked signals stay pending until sigwait takes them, so a Ctrl+C that comes before the
    // wait begins is not lost. Call this before starting threads, as a thread inherits the mask at
    // its creation.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    return stop_signals;
}
