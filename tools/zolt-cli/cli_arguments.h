// Argument parsing shared by the verbs: the same help header, the same usage-error form and
// the same checks of option values for every verb.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <csignal>

#include <initializer_list>
#include <optional>
#include <string>

// Parses argv (argv[0] is "zolt-cli VERB") with parser, which has its options and a help
// option. Returns the status to exit with when there is nothing more to do:
//  - 0 after --help, which prints the help with the header "Usage: zolt-cli VERB [options]";
//  - 2 after a usage error (unknown option, missing value, more positional arguments than
//    max_positional), which prints one line on standard error naming the problem.
// Returns nothing when the verb should go on.
std::optional<int> parse_verb_arguments(QCommandLineParser& parser, int argc, char** argv, int max_positional);

// Prints one usage-error line "zolt-cli VERB: message" and returns 2.
int usage_error(const char* verb_program, const QString& message);

// Prints one line "zolt-cli VERB: message" on standard error and returns status. download,
// upload and diff speak as the program itself ("zolt-cli: message"): they pass verb nullptr.
int verb_failure(const char* verb, const std::string& message, int status);

// The usage text for the options of `required` that were not given: "--port and --model are
// required (see --help)"; nothing when all were given.
std::optional<std::string> missing_options(const QCommandLineParser& parser,
                                           std::initializer_list<const QCommandLineOption*> required);

// The option's value as a whole number from lo to hi (base 0 also reads 0x hexadecimal), or
// nothing when it is no number or out of that range.
std::optional<int> option_number(const QCommandLineParser& parser, const QCommandLineOption& option, int lo, int hi,
                                 int base = 10);

// The parity letter N, E or O that the option gives (in either case), or nothing.
std::optional<char> parity_letter(const QCommandLineParser& parser, const QCommandLineOption& option);

// --model, naming the models the tool knows.
QCommandLineOption model_option();

// "Drive model: ARVO, BELTA, CIRRO, DELMA or EVRO."
QString model_help();

// "unknown model 'NAME' (ARVO, BELTA, CIRRO, DELMA or EVRO)"
std::string unknown_model_text(const std::string& name);

// Blocks SIGINT and SIGTERM in the calling thread, and so in every thread it starts later, to be
// taken by sigwait on the set returned: a serving thread never receives them itself.
sigset_t block_stop_signals();
