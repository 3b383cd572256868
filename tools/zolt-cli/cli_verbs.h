// Verbs of the command-line companion. Each verb lives in a file of its own and
// registers itself with a static CliVerb object:
//
//   static CliVerb verb {"catalog", "Print a drive catalogue", run_catalog};
//
// run receives the arguments after the verb (argv[0] is "zolt-cli VERB") and returns the exit status.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct CliVerb {
    using Run = std::function<int(int argc, char** argv)>;
    CliVerb(std::string name, std::string summary, Run run);
    std::string name;
    std::string summary;
    Run run;
};

const std::vector<CliVerb*>& cli_verbs();
