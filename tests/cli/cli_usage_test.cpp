// zolt-cli's help and usage errors, run as a process: every verb's help names it as
// "zolt-cli VERB", every usage error exits 2 with one line, a runtime failure exits 1.
#include "zolt_cli.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CliUsage, EveryVerbsHelpNamesTheVerbNotTheProgramFile)
{
    // --help on its own has to succeed, even for verbs that otherwise need a port or an inventory.
    for (const char* verb : {"catalog", "download", "upload", "simulate", "monitor", "scan", "backup", "serve"}) {
        const CliRun r = zolt_cli({verb, "--help"}, 30000);
        EXPECT_EQ(r.status, 0) << verb;
        const QByteArray first_line = r.out.left(r.out.indexOf('\n'));
        EXPECT_TRUE(first_line.startsWith(QByteArray("Usage: zolt-cli ") + verb + " [options]"))
            << verb << ": " << first_line.toStdString();
        // zolt-cli is started from ZOLT_BINARY_DIR, so a help text built from the program's own
        // path would contain this directory.
        EXPECT_FALSE(r.out.contains(ZOLT_BINARY_DIR)) << verb;
    }
}

TEST(CliUsage, UsageErrorsExitTwoWithOneLineNamingTheProblem)
{
    // names is a piece of text the error line must contain: the option, word or rule at fault.
    struct Case {
        QStringList args;
        const char* names;
    };
    // The test creates neither the ttyX port nor the files named here, so the arguments must be
    // refused before any of them is used. The cases range from an unknown word and an option
    // without its value to options that need another one, as --password-file needs --user.
    const Case cases[] = {
        {{}, "no verb"},
        {{"frobnicate"}, "unknown verb 'frobnicate'"},
        {{"download", "--bogus"}, "bogus"},
        {{"upload", "--port"}, "--port"},
        {{"simulate", "--model"}, "--model"},
        {{"catalog", "--frob", "EVRO"}, "frob"},
        {{"monitor", "--items"}, "--items"},
        {{"scan", "--port", "ttyX", "stray"}, "unexpected argument 'stray'"},
        {{"download", "--port", "ttyX", "--model", "EVRO", "-o", "x.txt", "extra"}, "unexpected argument 'extra'"},
        {{"upload", "--port", "ttyX", "--model", "EVRO", "a.txt", "b.txt"}, "unexpected argument 'b.txt'"},
        {{"download", "--port", "ttyX", "--model", "EVRO", "-o", "x.txt", "--slave", "abc"}, "--slave"},
        {{"backup", "--inventory"}, "--inventory"},
        {{"backup", "--inventory", "plant.csv", "--out", "backups", "--jobs", "many"}, "--jobs must be 1 to 64"},
        {{"serve", "--inventory", "plant.csv"}, "--mqtt"},
        {{"serve", "--inventory", "plant.csv", "--mqtt", "http://broker"}, "mqtt://HOST[:PORT]"},
        {{"serve", "--inventory", "plant.csv", "--mqtt", "mqtt://broker", "--password-file", "pw"},
         "--password-file needs --user"},
        {{"serve", "--inventory", "plant.csv", "--mqtt", "mqtt://broker", "--ca", "ca.pem"}, "--ca needs an mqtts://"},
        {{"serve", "--inventory", "plant.csv", "--mqtt", "mqtt://broker", "--interval", "10"}, "--interval must be"},
        {{"simulate", "--model", "EVRO", "--tcp", "0", "--trip-after", "100"}, "--trip-after needs --fault"},
    };
    for (const Case& c : cases) {
        const CliRun r = zolt_cli(c.args, 30000);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(r.status, 2) << what;
        EXPECT_TRUE(r.out.isEmpty()) << what;
        // One newline means one finished line; a help text printed after the error would raise the
        // count.
        EXPECT_EQ(r.err.count('\n'), 1) << what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.names)) << what << ": " << r.err.toStdString();
    }
}

TEST(CliUsage, EveryVerbThatOpensALineRefusesTheSameBadLineValuesBeforeOpeningIt)
{
    QTemporaryDir dir;
    const QString port = dir.filePath("no-such-tty");  // reaching the port would fail with status 1
    // This file is not written either: for upload and diff the bad option must be reported ahead
    // of the missing file.
    const QString file = dir.filePath("values.txt");
    // Each verb brings its own required arguments, so that a complaint about a missing one cannot
    // hide the bad line value.
    const QStringList verbs[] = {
        {"download", "-o", file},
        {"upload", file},
        {"diff", file},
        {"monitor", "--items", "Bus voltage", "--count", "1"},
    };
    struct Case {
        QStringList option;
        const char* says;
    };
    const Case cases[] = {
        {{"--slave", "0"}, "--slave must be 1 to 247"},
        {{"--slave", "abc"}, "--slave must be 1 to 247"},
        {{"--baud", "10"}, "--baud must be 50 to 4000000"},
        {{"--data-bits", "9"}, "--data-bits must be 5 to 8"},
        {{"--parity", "Q"}, "--parity must be N, E or O"},
        {{"--stop-bits", "3"}, "--stop-bits must be 1 or 2"},
        {{"--model", "ZETA"}, "unknown model 'ZETA' (ARVO, BELTA, CIRRO, DELMA or EVRO)"},
    };
    for (const QStringList& verb : verbs) {
        for (const Case& c : cases) {
            // The bad option comes last. In the --model case the arguments then hold both EVRO and
            // ZETA, and the later one must be judged.
            const QStringList args = verb + QStringList {"--port", port, "--model", "EVRO"} + c.option;
            const CliRun r = zolt_cli(args, 30000);
            const std::string what = args.join(' ').toStdString();
            EXPECT_EQ(r.status, 2) << what << ": " << r.err.toStdString();
            EXPECT_EQ(r.err.count('\n'), 1) << what << ": " << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(c.says)) << what << ": " << r.err.toStdString();
        }
    }
}

TEST(CliUsage, APortThatCannotBeOpenedIsARuntimeFailure)
{
    QTemporaryDir dir;
    // The arguments are well formed and the temporary directory is empty, so opening the port is
    // what fails. Status 1 lets a script tell this from a usage error, which ends with 2.
    const CliRun r = zolt_cli({"download", "--port", dir.filePath("no-such-tty"), "--model", "EVRO", "-o",
                               dir.filePath("out.txt")}, 30000);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("no-such-tty")) << r.err.toStdString();
}

} // namespace
