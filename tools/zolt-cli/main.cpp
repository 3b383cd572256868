// zolt-cli: the command-line companion of the service tool.
//   zolt-cli VERB [options]      (zolt-cli --help lists the verbs, zolt-cli VERB --help their options,
//                                zolt-cli --version prints the version)
#include "base/version.h"
#include "cli_verbs.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
// The list is built on the first call, so static CliVerb objects in other source files can
// register before main, whatever order those files are initialised in.
std::vector<CliVerb*>& registry()
{
    static std::vector<CliVerb*> verbs;
    return verbs;
}

void print_usage(FILE* out)
{
    std::fprintf(out, "Usage: zolt-cli VERB [options]\n\nVerbs:\n");
    // Sorts a copy, leaving the registry in registration order.
    auto verbs = registry();
    std::sort(verbs.begin(), verbs.end(), [](auto* a, auto* b) { return a->name < b->name; });
    for (const CliVerb* v : verbs)
        std::fprintf(out, "  %-10s %s\n", v->name.c_str(), v->summary.c_str());
    std::fprintf(out, "\nRun 'zolt-cli VERB --help' for the options of a verb, 'zolt-cli --version' for the version.\n");
}
} // namespace

CliVerb::CliVerb(std::string n, std::string s, Run r) : name(std::move(n)), summary(std::move(s)), run(std::move(r))
{
    // Keeps a bare pointer, so a verb must stay at its address for as long as the registry is
    // used; static objects do.
    registry().push_back(this);
}

const std::vector<CliVerb*>& cli_verbs() { return registry(); }

int main(int argc, char** argv)
{
    // Takes argc by reference and may remove options Qt itself recognises, so the checks below see
    // what remains.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("zolt-cli");
    if (argc < 2) {
        std::fprintf(stderr, "zolt-cli: no verb given (run 'zolt-cli --help' for the verbs)\n");
        return 2;
    }
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        print_usage(stdout);
        return 0;
    }
    if (!std::strcmp(argv[1], "--version")) {
        std::printf("zolt-cli %s\n", kZoltVersionNumber);
        return 0;
    }
    // With duplicate names the first one registered runs.
    for (CliVerb* verb : registry()) {
        if (verb->name == argv[1]) {
            std::string program = std::string("zolt-cli ") + argv[1];
            // Drops the program name: "zolt-cli diff a b" (argc 4) gives three entries, "zolt-cli
            // diff", "a" and "b". No null pointer follows the last, so verbs must rely on argc.
            std::vector<char*> args(argv + 1, argv + argc);
            args[0] = program.data();
            return verb->run(int(args.size()), args.data());
        }
    }
    std::fprintf(stderr, "zolt-cli: unknown verb '%s' (run 'zolt-cli --help' for the verbs)\n", argv[1]);
    return 2;
}
