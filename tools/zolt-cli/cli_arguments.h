// Argument parsing shared by the verbs: the same help header and the same usage-error form
// for every verb.
#pragma once

#include <QCommandLineParser>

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

// Prints one line "zolt-cli VERB: message" on standard error and returns status.
int verb_failure(const char* verb, const std::string& message, int status);
