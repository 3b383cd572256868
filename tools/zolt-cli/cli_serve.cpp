// zolt-cli serve: every drive of an inventory polled over its line and published to an MQTT
// broker: its state every cycle, its retained online/offline status, and a capture when it trips.
// Read only: it subscribes to nothing and never writes to a drive.
#include "cli_arguments.h"
#include "cli_inventory.h"
#include "cli_line.h"
#include "cli_verbs.h"

#include "serve/mqtt_client.h"
#include "serve/plant_serve.h"
#include "serve/serve_messages.h"

#include <QCommandLineParser>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <unistd.h>

namespace {

// Runs a long-lived publisher between the drives of an inventory and an MQTT broker. run_serve
// checks the options and the inventory first, then connects the MqttClient, and starts PlantServe
// once that has succeeded; what PlantServe has to say goes out through a lambda that calls
// client.publish. The stop signals are blocked at the very beginning, so the main thread can take
// them with sigwait and shut down in order: polling ends, the offline statuses are published, the
// connection is closed.
constexpr const char* kPasswordVariable = "ZOLT_MQTT_PASSWORD";
constexpr std::chrono::seconds kBrokerAnswerWait {10};

// Holds the option objects together so that run_serve and read_password look values up with the
// same objects the parser was given. The options carry text only; their number ranges are checked
// in run_serve.
struct ServeCliOptions {
    QCommandLineOption inventory = inventory_option();
    QCommandLineOption mqtt {"mqtt",
                             "The broker: mqtt://HOST[:PORT] (port 1883 unless given), or mqtts://HOST[:PORT] for "
                             "TLS (port 8883).",
                             "URL"};
    QCommandLineOption ca {"ca", "With mqtts://: the certificate authorities to trust (PEM); the system's unless given.",
                           "FILE"};
    QCommandLineOption user {"user", "Log in to the broker as NAME.", "NAME"};
    // The variable's name is filled in from the constant that read_password looks up, so the help
    // cannot name a different one.
    QCommandLineOption password_file {"password-file",
                                      QStringLiteral("With --user: the password is the first line of FILE. Without "
                                                     "it the password comes from the environment variable %1; "
                                                     "it is never taken from the command line, nor logged.")
                                          .arg(kPasswordVariable),
                                      "FILE"};
    QCommandLineOption interval {"interval", "Time from one cycle of a line to the next in ms, 50 to 3600000 "
                                             "(default 1000): each drive's state is published once a cycle.",
                                 "MS", "1000"};
    QCommandLineOption timeout = timeout_option(int(LinkTimeouts {}.answer.count()));
    QCommandLineOption fault_before {"fault-before",
                                     "A fault message carries the samples from S seconds before the trip (default 60).",
                                     "S", "60"};
    QCommandLineOption fault_after {"fault-after",
                                    "A fault message carries the samples up to S seconds after the trip (default 10) and goes "
                                    "out then.", "S", "10"};
    QCommandLineOption name {"name",
                             "Names this process in the topic zolt/serve/NAME, which says online while it serves "
                             "and becomes offline when it stops or dies (default: the host name).",
                             "NAME"};
};

// Default for the last level of the serve topic. The result goes through the same topic check as a
// name given with --name, so a host name that does not fit ends the start with status 2.
std::string host_name()
{
    // Zero-filled and offered to gethostname one byte short: POSIX leaves open whether a cut-off
    // name is terminated, and the untouched last byte ends the text in either case.
    char text[256] = {};
    if (gethostname(text, sizeof text - 1) != 0 || !text[0])
        return "localhost";
    return text;
}

// The password of the login into login.password: the first line of --password-file, or the
// environment variable (none when it is not set). False, said, when the file cannot be read.
bool read_password(const QCommandLineParser& parser, const ServeCliOptions& o, BrokerLogin& login)
{
    // An unset variable leaves the password as it was and is no error. When --password-file is
    // given, the variable is not looked at.
    if (!parser.isSet(o.password_file)) {
        if (const char* value = std::getenv(kPasswordVariable))
            login.password = value;
        return true;
    }
    QFile file(parser.value(o.password_file));
    // The status verb_failure returns is dropped here, because run_serve turns the false into its
    // own return of 2.
    if (!file.open(QIODevice::ReadOnly)) {
        verb_failure("serve", "cannot read the password file '" + file.fileName().toStdString()
                                  + "': " + file.errorString().toStdString(), 2);
        return false;
    }
    // Reads no more than 4096 bytes of the first line. The loop below then takes off the line
    // ending of either style, so "abc\r\n" gives "abc"; spaces stay part of the password.
    QByteArray line = file.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    login.password = line.toStdString();
    return true;
}

// Stays in this function for the life of the process. Checks that need no network come before
// connect, so a usage mistake ends with status 2 before the broker is contacted.
int run_serve(int argc, char** argv)
{
    // From the start, and so before any thread starts: a stop during the start-up is taken too.
    sigset_t stop_signals = block_stop_signals();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Polls every drive of an inventory over its line (lines at the same time, the drives of a line one after "
        "another) and publishes to an MQTT broker: zolt/NAME/state every cycle (JSON: time, run status, "
        "direction, fault code, running frequency and the monitor items of the inventory's items column, or the "
        "model's first six), zolt/NAME/status retained (online, or offline once the drive stopped answering), "
        "and zolt/NAME/fault (QoS 1) when a drive trips, with its samples around the trip as CSV. "
        "zolt/serve/NAME is retained online while serve runs; the broker sets it offline when serve dies (its "
        "last will), and a drive's status counts only while that says online. On SIGINT or SIGTERM every "
        "drive's status is set offline. Read only: serve subscribes to nothing and never writes to a drive. "
        "Exit status 0 after SIGINT or SIGTERM, 1 when the broker cannot be reached, 2 for a bad inventory, "
        "usage, or a login the broker refuses.");
    parser.addHelpOption();
    const ServeCliOptions o;
    parser.addOptions({o.inventory, o.mqtt, o.ca, o.user, o.password_file, o.interval, o.timeout, o.fault_before,
                       o.fault_after, o.name});
    if (const auto status = parse_verb_arguments(parser, argc, argv, 0))
        return *status;
    if (const auto missing = missing_options(parser, {&o.inventory, &o.mqtt}))
        return verb_failure("serve", *missing, 2);

    std::string error;
    const auto broker = parse_broker_url(parser.value(o.mqtt).toStdString(), error);
    if (!broker)
        return verb_failure("serve", error, 2);
    // An option that would have no effect is refused instead of ignored: the authorities matter to
    // a TLS connection only.
    if (parser.isSet(o.ca) && !broker->tls)
        return verb_failure("serve", "--ca needs an mqtts:// broker", 2);
    if (parser.isSet(o.password_file) && !parser.isSet(o.user))
        return verb_failure("serve", "--password-file needs --user", 2);
    BrokerLogin login;
    login.ca_file = parser.value(o.ca).toStdString();
    // Without --user the login stays without name and password, and the environment variable is
    // not consulted even when it is set.
    if (parser.isSet(o.user)) {
        login.user = parser.value(o.user).toStdString();
        if (!read_password(parser, o, login))
            return 2;
    }

    ServeOptions options;
    // The bounds stand here, in the message below and in the option's help, and have to be changed
    // together.
    const auto interval = option_number(parser, o.interval, 50, 3600000);
    if (!interval)
        return verb_failure("serve", "--interval must be 50 to 3600000 ms", 2);
    options.interval = std::chrono::milliseconds(*interval);
    const auto timeout = timeout_value(parser, o.timeout, "serve");
    if (!timeout)
        return 2;
    options.timeouts.answer = *timeout;
    // Both numbers are read before either is tested, since one message covers the two ranges.
    const auto before = option_number(parser, o.fault_before, 1, 3600);
    const auto after = option_number(parser, o.fault_after, 1, 600);
    if (!before || !after)
        return verb_failure("serve", "--fault-before must be 1 to 3600 s, --fault-after 1 to 600 s", 2);
    options.fault_before = std::chrono::seconds(*before);
    options.fault_after = std::chrono::seconds(*after);
    options.serve_name = parser.isSet(o.name) ? parser.value(o.name).toStdString() : host_name();
    // The name becomes one level of zolt/serve/NAME. In MQTT a slash would split it into two
    // levels, and + and # are wildcards that a topic published to must not contain.
    if (const auto problem = topic_level_problem(options.serve_name))
        return verb_failure("serve", "the name '" + options.serve_name + "' " + *problem, 2);

    const auto plant = read_plant(parser.value(o.inventory).toStdString(), "serve");
    if (!plant)
        return 2;

    // Declared before served and so destroyed after it: the lambda given to PlantServe holds a
    // reference to this client.
    MqttClient client("zolt-serve-" + options.serve_name);
    const std::string serve = serve_topic(options.serve_name);
    PlantServe served(plant->drives, plant->lines, options,
                      [&client](const std::string& topic, const std::string& payload, int qos, bool retain) {
                          client.publish(topic, payload, qos, retain);
                      });
    // Set before connect so that the first connection is covered too. After a lost connection the
    // broker's copy of the topic may hold the last will, offline; publishing online and the drive
    // statuses on connecting puts the retained messages right.
    client.on_connected([&] {
        client.publish(serve, std::string(kOnline), 1, true);
        served.publish_statuses();
    });
    // The topic and kOffline are the last will, which the broker publishes by itself when the
    // connection ends without a proper disconnect. A refusal gives status 2 and another failure 1,
    // so a calling script can tell a wrong login from a broker out of reach.
    if (const auto failure = client.connect(*broker, login, {serve, std::string(kOffline)}, kBrokerAnswerWait))
        return verb_failure("serve", failure->text, failure->refused ? 2 : 1);
    std::fprintf(stderr, "serve: %zu drive%s on %zu line%s, publishing to %s:%d as %s\n", plant->drives.size(),
                 plant->drives.size() == 1 ? "" : "s", plant->lines.size(), plant->lines.size() == 1 ? "" : "s",
                 broker->host.c_str(), broker->port, serve.c_str());
    // Started after connect has succeeded, so a failed connect can return without any polling to
    // stop.
    served.start();

    int signal = 0;
    // Works because the signals are blocked in this thread and in the threads it created later,
    // which inherit the mask. No signal handler runs, so the shutdown below is ordinary code.
    sigwait(&stop_signals, &signal);
    // Polling ends first; otherwise a status published late could follow the offline one and stay
    // retained.
    served.stop();
    served.publish_statuses(kOffline);
    // Needed besides the last will, since a broker discards the will when a client disconnects
    // properly. It has to come before disconnect.
    client.publish(serve, std::string(kOffline), 1, true);
    client.disconnect();
    std::fprintf(stderr, "serve: stopped; every drive's status is offline\n");
    return 0;
}

CliVerb serve_verb {"serve", "Publish every drive of an inventory to an MQTT broker (read only)", run_serve};

} // namespace
