// zolt-cli serve against the Debian broker on loopback and simulated drives behind Modbus TCP
// gateways: what it publishes, when drives and serve itself go offline, the fault capture, a
// broker restart, and what it refuses.
#include "bus_fixture.h"
#include "test_files.h"

#include "catalog/register_map.h"
#include "simulated_drive.h"

#include <QDateTime>
#include <QJsonArray>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Simulated EVRO drives behind a Modbus TCP gateway, or on an RS485 line (a pseudo-terminal).
std::unique_ptr<SimulatedDrive> gateway(std::vector<int> slaves, bool tcp = true)
{
    // All addresses in the list share one simulator and therefore one port name, as several drives
    // behind one gateway do. With tcp false the options go in unchanged and the simulator serves a
    // serial line.
    SimulatorOptions options;
    options.slaves = std::move(slaves);
    return std::make_unique<SimulatedDrive>(tcp ? over_tcp(options) : options, SimulatedDrive::Master::Other);
}

// Each test gets its own directory, broker and serve process. Members are destroyed in reverse
// order, so serve goes before the broker it talks to, and the directory with the inventory goes
// last. Drives and subscribers are locals of the test bodies, so they are gone before any of
// these.
class ServeBus : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs against a broker that
    // is not there.
    void SetUp() override { ASSERT_TRUE(broker.start()) << "the broker did not start"; }

    // Writes the inventory and starts serve on it with short cycles; `extra` adds options.
    void serve(const std::string& inventory, const QStringList& extra = {})
    {
        // The inventory has to be on disk before the process starts, since serve gets only its
        // path.
        const QString path = dir.filePath("plant.csv");
        write_file(path, QByteArray::fromStdString(inventory));
        // A cycle of 200 ms keeps the waits short and still gives about five samples a second. The
        // value of --name is the last level of kServeTopic, so the two must change together.
        process.start(QStringList {"--inventory", path, "--mqtt", QString::fromStdString(broker.url()), "--name",
                                   "test-host", "--interval", "200", "--timeout", "100"}
                      + extra);
    }

    // The drive name goes into the topic exactly as it stands after CSV unquoting, for example
    // "zolt/Fan, north/state".
    static std::string state(const std::string& drive) { return "zolt/" + drive + "/state"; }
    static std::string status(const std::string& drive) { return "zolt/" + drive + "/status"; }
    static constexpr const char* kServeTopic = "zolt/serve/test-host";

    QTemporaryDir dir;
    TestBroker broker;
    ServeProcess process;
};

// Three drives on two lines cover the different ways to fill the items column, and a name that
// needs CSV quoting. Two subscribers are used: one listens from before serve starts, the other
// comes when everything is online.
TEST_F(ServeBus, EveryDrivePublishesItsStateAndARetainedOnlineStatus)
{
    auto line_a = gateway({1, 2});
    auto line_b = gateway({5}, false);  // a serial line
    line_a->sim().set_slave_reg(1, 0x1000, 5000);  // set-point 25 Hz
    // Only slave 1 gets a run command. Slave 2 stays stopped, and the check for a null direction
    // further down relies on that.
    line_a->sim().set_slave_reg(1, reg::Command, cmd::RunForward);
    line_a->sim().set_slave_reg(2, 0x1003, 5401);  // bus voltage, 0.1 V
    line_a->sim().set_slave_reg(2, 0x1005, 123);   // output current, 0.1 A
    TestSubscriber live(broker.port());
    // An empty items field stands for the default items, and a semicolon separates names within
    // the field because the comma already separates columns. The quoted name holds a comma itself,
    // so a plain split at commas would shift the rest of its row.
    serve("name,port,slave,model,items\n"
          "pump-1," + line_a->port_name() + ",1,EVRO,\n"
          "pump-2," + line_a->port_name() + ",2,EVRO,Bus voltage;Output current\n"
          "\"Fan, north\"," + line_b->port_name() + ",5,EVRO,\n");

    // pump-1 runs forward: its frequency ramps up; the state carries the model's first six items.
    const auto running = live.wait_for(state("pump-1"), [](const BusMessage& m) {
        // The first states can still show a stopped drive or 0 Hz, because the frequency ramps.
        // Both conditions must hold in one and the same message.
        const QJsonObject s = m.json();
        return s["run"].toObject()["value"] == "running" && s["frequency"].toObject()["value"].toDouble() > 0;
    });
    // This must stop the test on failure, because the optional is dereferenced right after it.
    ASSERT_TRUE(running) << process.errors().toStdString();
    const QJsonObject s = running->json();
    EXPECT_EQ(s["direction"].toObject()["value"], "forward");
    EXPECT_EQ(s["direction"].toObject()["read"], true);
    EXPECT_EQ(s["online"], true);
    EXPECT_EQ(s["serve"], "test-host");
    // A code of 0 with read true means the drive was asked and has no fault. The same 0 with read
    // false would only be a value left from before.
    EXPECT_EQ(s["fault"].toObject(), (QJsonObject {{"value", 0}, {"read", true}}));
    EXPECT_EQ(s["frequency"].toObject()["unit"], "Hz");
    EXPECT_EQ(s["frequency"].toObject()["read"], true);
    const QDateTime time = QDateTime::fromString(s["time"].toString(), Qt::ISODateWithMs);
    ASSERT_TRUE(time.isValid()) << s["time"].toString().toStdString();
    // Qt takes an ISO time without a zone as local time, so this holds only if the text marks
    // itself as UTC.
    EXPECT_EQ(time.timeSpec(), Qt::UTC);
    // secsTo is signed, hence the absolute value. The 30 s allow for a slow machine, while a local
    // time passed off as UTC would be off by far more in most zones.
    EXPECT_LT(std::abs(time.secsTo(QDateTime::currentDateTimeUtc())), 30);
    QStringList names;
    for (const QJsonValue& item : s["items"].toArray()) {
        names << item.toObject()["name"].toString();
        EXPECT_EQ(item.toObject()["read"], true);
    }
    // List equality checks order, count and exact spelling, including "Runing" as it is published.
    EXPECT_EQ(names, (QStringList {"Communication set value", "Set frequency", "Runing frequency", "Bus voltage",
                                   "output voltage", "Output current"}));

    // pump-2 names its items in the inventory; values are scaled and carry their units.
    const auto scaled = live.wait_for(state("pump-2"), [](const BusMessage& m) {
        // The size is tested before index 0 is used. Waiting for a read value passes over states
        // sent before the drive has answered.
        return m.json()["items"].toArray().size() == 2 && m.json()["items"].toArray()[0].toObject()["read"] == true;
    });
    ASSERT_TRUE(scaled);
    const QJsonArray items = scaled->json()["items"].toArray();
    // The register counts tenths of a volt, so 5401 becomes 540.1, and 123 tenths of an ampere
    // become 12.3 below. Whole objects are compared, so an extra or missing key fails too.
    EXPECT_EQ(items[0].toObject(),
              (QJsonObject {{"name", "Bus voltage"}, {"value", 540.1}, {"unit", "V"}, {"read", true}}));
    EXPECT_EQ(items[1].toObject(),
              (QJsonObject {{"name", "Output current"}, {"value", 12.3}, {"unit", "A"}, {"read", true}}));
    EXPECT_EQ(scaled->json()["run"].toObject()["value"], "stopped");
    // A stopped drive has no direction: the key is there with null, not left out and not holding
    // the last direction.
    EXPECT_EQ(scaled->json()["direction"].toObject()["value"], QJsonValue(QJsonValue::Null));

    // The drive of the serial line, whose name has a comma and a blank, is published too, and
    // again in later cycles.
    EXPECT_TRUE(eventually([&] { return live.messages(state("Fan, north")).size() >= 3; }));
    // Run status and the sixth, last item must both be read in the same message, so one slow
    // answer in an early cycle does not decide the result.
    EXPECT_TRUE(live.wait_for(state("Fan, north"), [](const BusMessage& m) {
        const QJsonObject s = m.json();
        return s["run"].toObject()["read"] == true && s["items"].toArray().size() == 6
            && s["items"].toArray()[5].toObject()["read"] == true;
    })) << "no state of the serial line's drive with every value read";

    // A subscriber that comes later is told at once what is online: the statuses are retained.
    TestSubscriber later(broker.port());
    for (const std::string drive : {"pump-1", "pump-2", "Fan, north"}) {
        const auto online = later.wait_for_payload(status(drive), "online");
        ASSERT_TRUE(online) << drive;
        // A broker sets this flag when it hands a stored message to a new subscription. It tells a
        // status kept on the broker from one that serve happened to publish just now.
        EXPECT_TRUE(online->retained);
        // A subscriber receives the lower of the published and the subscribed QoS, so this needs
        // at least 1 on both sides.
        EXPECT_EQ(online->qos, 1);
    }
    EXPECT_TRUE(later.wait_for_payload(kServeTopic, "online"));
}

// One drive is silenced and then answers again while a second drive on its own line is watched for
// side effects.
TEST_F(ServeBus, ADriveThatStopsAnsweringGoesOfflineAndComesBack)
{
    auto quiet_line = gateway({1});
    auto busy_line = gateway({1});
    TestSubscriber live(broker.port());
    serve("name,port,slave,model\n"
          "quiet," + quiet_line->port_name() + ",1,EVRO\n"
          "busy," + busy_line->port_name() + ",1,EVRO\n");
    // The drive must be known as online first, so that the offline below is a change and not a
    // starting state.
    ASSERT_TRUE(live.wait_for_payload(status("quiet"), "online")) << process.errors().toStdString();

    quiet_line->sim().set_silent(true);
    const auto offline = live.wait_for_payload(status("quiet"), "offline");
    ASSERT_TRUE(offline);
    {
        // The live subscriber got the offline as it was published, which does not show that the
        // broker stored it. A new subscription does, and its scope ends it before the test goes
        // on.
        TestSubscriber later(broker.port());
        const auto kept = later.wait_for_payload(status("quiet"), "offline");
        ASSERT_TRUE(kept);
        EXPECT_TRUE(kept->retained);
    }
    // The state says so too: nothing was read, and the last values stay.
    const auto unread = live.wait_for(state("quiet"), [](const BusMessage& m) { return m.json()["online"] == false; });
    ASSERT_TRUE(unread);
    // A failed read changes only the flag: "stopped" is the last value the drive gave.
    EXPECT_EQ(unread->json()["run"].toObject(), (QJsonObject {{"value", "stopped"}, {"read", false}}));
    EXPECT_EQ(unread->json()["fault"].toObject(), (QJsonObject {{"value", 0}, {"read", false}}));

    quiet_line->sim().set_silent(false);
    // The status was online once before with the same payload. Only a message that arrived after
    // the offline proves the comeback.
    EXPECT_TRUE(live.wait_for(status("quiet"), [&](const BusMessage& m) {
        return m.payload == "online" && m.at > offline->at;
    }));
    // The other line never stopped.
    for (const BusMessage& m : live.messages(status("busy")))
        EXPECT_EQ(m.payload, "online");
}

// Both ways to end are run against the same broker, and what stays retained afterwards is
// compared.
TEST_F(ServeBus, WhenServeEndsTheBusSaysSo)
{
    // Killed, serve says nothing: the broker publishes its will. Stopped, it sets every drive
    // offline itself and says goodbye.
    struct Case {
        // The expected exit status is -1 for a process ended by SIGKILL and 0 for an orderly stop.
        // The drive status is what remains retained on the broker for each drive.
        int signal;
        int exit_status;
        const char* drive_status;
    };
    // An MQTT connection has a single will, and serve's is on its own topic. After SIGKILL the
    // drives therefore still read "online", and only serve's topic tells a reader that those
    // statuses are stale.
    for (const Case c : {Case {SIGKILL, -1, "online"}, Case {SIGTERM, 0, "offline"}}) {
        SCOPED_TRACE(c.signal);
        auto line = gateway({1, 2});
        // Each round needs a fresh process, so the fixture's own one stays unused here.
        ServeProcess run;
        const QString path = dir.filePath("plant.csv");
        write_file(path, QByteArray::fromStdString("name,port,slave,model\na," + line->port_name()
                                                   + ",1,EVRO\nb," + line->port_name() + ",2,EVRO\n"));
        TestSubscriber live(broker.port());
        run.start({"--inventory", path, "--mqtt", QString::fromStdString(broker.url()), "--name", "test-host",
                   "--interval", "200"});
        ASSERT_TRUE(live.wait_for_payload(status("b"), "online")) << run.errors().toStdString();
        // In the second round the broker still holds the drives' "online" from the killed run,
        // while serve's own topic was left at "offline". An "online" on that topic therefore has
        // to come from the new process.
        ASSERT_TRUE(live.wait_for_payload(kServeTopic, "online"));
        // Drops what has arrived so far. In the second round this includes the retained "offline"
        // of the first, which could otherwise pass for the one awaited after the signal.
        live.clear();

        run.signal(c.signal);
        EXPECT_EQ(run.wait(), c.exit_status);
        const auto gone = live.wait_for_payload(kServeTopic, "offline");
        ASSERT_TRUE(gone);
        // What a subscriber that comes now finds retained.
        TestSubscriber later(broker.port());
        // The farewell must be retained whichever way it came, as the broker's will or as serve's
        // own message.
        EXPECT_TRUE(later.wait_for_payload(kServeTopic, "offline"));
        for (const std::string drive : {"a", "b"})
            EXPECT_TRUE(later.wait_for_payload(status(drive), c.drive_status)) << drive;
    }
}

// A real simulator process is used because the trip is timed by its command line. The test follows
// one trip from the register to the published CSV and checks the window on both sides of it.
TEST_F(ServeBus, ATripPublishesTheCaptureAroundIt)
{
    // The simulator trips its first drive 4 s after it starts serving.
    QProcess sim;
    // Port 0 lets the system pick a free port, which the ready line then reports.
    sim.start(QStringLiteral(ZOLT_BINARY_DIR "/zolt-cli"),
              {"simulate", "--model", "EVRO", "--tcp", "0", "--slaves", "1,2", "--fault", "7", "--trip-after", "4000"});
    ASSERT_TRUE(sim.waitForReadyRead(20000));
    const QString ready = QString::fromUtf8(sim.readLine()).trimmed();
    ASSERT_TRUE(ready.startsWith("ready tcp://")) << ready.toStdString();
    const std::string port = ready.mid(6).toStdString();
    TestSubscriber live(broker.port());
    // The simulator's 4 s are already running and the capture reaches back 2 s. Serve thus has
    // about 2 s to take its first sample; a slower start would leave the beginning of the window
    // without rows.
    serve("name,port,slave,model,items\n"
          "tripping," + port + ",1,EVRO,Bus voltage\n"
          "steady," + port + ",2,EVRO,\n",
          {"--fault-before", "2", "--fault-after", "1"});

    // The window closes 1 s after the trip, about 5 s after the simulator began to serve. The
    // longer limit leaves room for a loaded machine.
    const auto fault = live.wait_for("zolt/tripping/fault", [](const BusMessage&) { return true; },
                                     std::chrono::seconds(30));
    ASSERT_TRUE(fault) << process.errors().toStdString();
    EXPECT_EQ(fault->qos, 1);
    const QJsonObject message = fault->json();
    EXPECT_EQ(message["code"], 7);
    const QDateTime tripped = QDateTime::fromString(message["time"].toString(), Qt::ISODateWithMs);
    const QDateTime from = QDateTime::fromString(message["from"].toString(), Qt::ISODateWithMs);
    const QDateTime to = QDateTime::fromString(message["to"].toString(), Qt::ISODateWithMs);
    ASSERT_TRUE(tripped.isValid() && from.isValid() && to.isValid()) << fault->payload;
    // The edges must follow from the trip time and the two options exactly, not from the nearest
    // samples: 2 s before and 1 s after.
    EXPECT_EQ(from.msecsTo(tripped), 2000);
    EXPECT_EQ(tripped.msecsTo(to), 1000);

    // The samples from 2 s before to 1 s after the trip, one row a cycle.
    const QStringList rows = message["csv"].toString().split('\n', Qt::SkipEmptyParts);
    // One header and at least one sample are needed, because rows[1] is used below.
    ASSERT_GE(rows.size(), 2);
    // The frequency has a column although the inventory names only the bus voltage for this drive.
    EXPECT_EQ(rows[0], "time_s,iso_time,Running frequency [Hz],Bus voltage [V]");
    // 3 s at 200 ms give 15 samples. Asking for 5 keeps a busy machine from failing the test.
    EXPECT_GE(rows.size() - 1, 5) << fault->payload;  // about 15 rows at 200 ms
    // The second column is the ISO time. The time columns come first and hold no commas, so
    // counting separators finds it.
    const QDateTime first = QDateTime::fromString(rows[1].section(',', 1, 1), Qt::ISODateWithMs);
    const QDateTime last = QDateTime::fromString(rows.last().section(',', 1, 1), Qt::ISODateWithMs);
    EXPECT_GE(first, from);
    EXPECT_LT(first.msecsTo(tripped), 2000);
    // The oldest row must be more than 1 s older than the trip, which takes samples kept from
    // before anything was known of it.
    EXPECT_GT(first.msecsTo(tripped), 1000);
    EXPECT_LE(last, to);
    EXPECT_GT(tripped.msecsTo(last), 0);
    // The state carries the code from the trip on; the other drive never tripped.
    EXPECT_TRUE(live.wait_for(state("tripping"), [](const BusMessage& m) {
        return m.json()["fault"].toObject() == QJsonObject {{"value", 7}, {"read", true}};
    }));
    // This drive sits behind the same gateway and is polled alongside the tripping one, so a
    // capture here would mean that faults are mixed up between slaves.
    EXPECT_TRUE(live.messages("zolt/steady/fault").empty());
    // A failed assertion above leaves the test before this point, and the destructor of QProcess
    // then kills the simulator.
    sim.terminate();
    sim.waitForFinished(5000);
}

TEST_F(ServeBus, ADriveThatFallsSilentAfterItsTripStillGetsItsCapture)
{
    auto line = gateway({1});
    TestSubscriber live(broker.port());
    serve("name,port,slave,model\na," + line->port_name() + ",1,EVRO\n", {"--fault-before", "1", "--fault-after", "3"});
    // Builds a predicate for one fault code. It asks for read true as well, so a code merely kept
    // from an earlier cycle does not match.
    auto fault_read = [](int code) {
        return [code](const BusMessage& m) {
            return m.json()["fault"].toObject() == QJsonObject {{"value", code}, {"read", true}};
        };
    };
    // Serve has to see the drive without a fault first, so that 9 is a change it witnesses and not
    // a fault found at the start.
    ASSERT_TRUE(live.wait_for(state("a"), fault_read(0))) << process.errors().toStdString();
    line->sim().raise_fault(9);
    // Serve must have read the code before the drive goes silent, otherwise it could not know of
    // the trip at all.
    ASSERT_TRUE(live.wait_for(state("a"), fault_read(9)));
    line->sim().set_silent(true);  // before the 3 s after the trip are over

    // No answers arrive any more, so the capture has to be finished without a further sample from
    // the drive.
    const auto fault = live.wait_for("zolt/a/fault", [](const BusMessage&) { return true; });
    ASSERT_TRUE(fault) << process.errors().toStdString();
    EXPECT_EQ(fault->json()["code"], 9);
    EXPECT_TRUE(live.wait_for_payload(status("a"), "offline"));
}

TEST_F(ServeBus, AfterABrokerRestartTheRetainedStatusesAreThereAgain)
{
    auto line = gateway({1, 2});
    serve("name,port,slave,model\na," + line->port_name() + ",1,EVRO\nb," + line->port_name() + ",2,EVRO\n");
    {
        // This subscriber only confirms that serve is up. Its scope closes the connection before
        // the broker is stopped.
        TestSubscriber live(broker.port());
        ASSERT_TRUE(live.wait_for_payload(status("b"), "online")) << process.errors().toStdString();
    }
    // The broker keeps nothing over a restart (no persistence): what it has then, serve put there.
    broker.stop();
    // Serve was given one address at its start and is not restarted, so the broker has to come
    // back at that same address.
    ASSERT_TRUE(broker.start());
    {
        TestSubscriber live(broker.port());
        // The subscriber is new, so both messages were sent after the restart. They show that
        // serve has reconnected by itself.
        EXPECT_TRUE(eventually([&] { return live.messages(state("a")).size() >= 2; })) << process.errors().toStdString();
    }
    // States flow again; a subscriber that comes now finds the statuses retained.
    TestSubscriber later(broker.port());
    for (const std::string drive : {"a", "b"}) {
        const auto online = later.wait_for_payload(status(drive), "online");
        ASSERT_TRUE(online) << drive << process.errors().toStdString();
        // No drive changed its status over the restart, so serve must publish the statuses again
        // on connecting and not only on a change.
        EXPECT_TRUE(online->retained);
    }
    const auto serving = later.wait_for_payload(kServeTopic, "online");
    ASSERT_TRUE(serving);
    EXPECT_TRUE(serving->retained);
    EXPECT_TRUE(process.running());
}

TEST_F(ServeBus, RefusesNamesThatCannotBeATopicLevel)
{
    struct Case {
        const char* name;
        const char* why;
    };
    // '+' and '#' are MQTT wildcards and '/' separates levels, so none can be part of a single
    // level. The byte 0xC3 opens a two-byte UTF-8 sequence, but the comma of the CSV row follows
    // it.
    for (const Case c : {Case {"pump+1", "holds '+'"}, Case {"pump#1", "holds '#'"},
                         Case {"hall/pump", "path separator"}, Case {"\"pump\x01\"", "control character"},
                         Case {"pump\xC3", "is not UTF-8"}}) {
        SCOPED_TRACE(c.name);
        ServeProcess run;
        const QString path = dir.filePath("plant.csv");
        write_file(path, QByteArray("name,port,slave,model\nok,tcp://127.0.0.1:1502,1,EVRO\n") + c.name
                             + ",tcp://127.0.0.1:1502,2,EVRO\n");
        TestSubscriber live(broker.port());
        run.start({"--inventory", path, "--mqtt", QString::fromStdString(broker.url())});
        EXPECT_EQ(run.wait(), 2);
        EXPECT_TRUE(run.errors().contains("line 3:")) << run.errors().toStdString();
        EXPECT_TRUE(run.errors().contains(c.why)) << run.errors().toStdString();
        // One bad row refuses the whole inventory: the valid drive before it must not have been
        // published either.
        EXPECT_TRUE(live.messages("zolt/ok/status").empty());
    }
    ServeProcess named;
    const QString path = dir.filePath("plant.csv");
    write_file(path, "name,port,slave,model\nok,tcp://127.0.0.1:1502,1,EVRO\n");
    // The --name value ends serve's own topic, so it is held to the same rule as a drive name.
    named.start({"--inventory", path, "--mqtt", QString::fromStdString(broker.url()), "--name", "host#2"});
    EXPECT_EQ(named.wait(), 2);
    EXPECT_TRUE(named.errors().contains("the name 'host#2' holds '#'")) << named.errors().toStdString();
}

// This needs a broker that demands a login, so it does not use the fixture, whose broker is made
// without one.
TEST(ServeLogin, ABadLoginIsAClearErrorAndAGoodOneServes)
{
    TestBroker broker("plant", "s3cret-word");
    ASSERT_TRUE(broker.start());
    QTemporaryDir dir;
    auto line = gateway({1});
    const QString inventory = dir.filePath("plant.csv");
    write_file(inventory, QByteArray::fromStdString("name,port,slave,model\na," + line->port_name() + ",1,EVRO\n"));
    // The files end in a newline, as an editor would leave them. The case that logs in with this
    // one shows that the newline is not taken as part of the password.
    write_file(dir.filePath("right"), "s3cret-word\n");
    write_file(dir.filePath("wrong"), "guessed-word\n");
    const QStringList base {"--inventory", inventory, "--mqtt", QString::fromStdString(broker.url()), "--name", "h"};

    struct Case {
        QStringList args;
        const char* variable;  // ZOLT_MQTT_PASSWORD, or none
        int status;            // -1: serves until stopped
        // Most refusals give the same text, so it is the default. The cases that serve do not look
        // at it.
        const char* says = "refused the connection: Connection Refused: not authorised.";
    };
    // A password file takes precedence over the variable. The right file wins over a wrong
    // variable, and a missing file is an error even when the variable is right, with no fallback
    // to it.
    const Case cases[] = {
        {{"--user", "plant"}, "guessed-word", 2},
        {{"--user", "plant", "--password-file", dir.filePath("wrong")}, nullptr, 2},
        {{"--user", "someone", "--password-file", dir.filePath("right")}, nullptr, 2},
        {{"--user", "plant"}, nullptr, 2},
        {{}, nullptr, 2},
        {{"--user", "plant", "--password-file", dir.filePath("missing")}, "s3cret-word", 2,
         "cannot read the password file"},
        {{"--user", "plant"}, "s3cret-word", -1},
        {{"--user", "plant", "--password-file", dir.filePath("right")}, "guessed-word", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString() + " / " + (c.variable ? c.variable : "-"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The variable may be set in the environment the tests run in, so it is removed before a
        // case sets its own or none.
        env.remove("ZOLT_MQTT_PASSWORD");
        if (c.variable)
            env.insert("ZOLT_MQTT_PASSWORD", c.variable);
        ServeProcess run;
        run.start(base + c.args, env);
        if (c.status == 2) {
            EXPECT_EQ(run.wait(), 2);
            EXPECT_TRUE(run.errors().contains(c.says)) << run.errors().toStdString();
        } else {
            // Only a logged-in subscriber may listen here; serve's messages show it got in.
            EXPECT_TRUE(eventually([&] { return run.errors().contains("publishing to"); })) << run.errors().toStdString();
            EXPECT_TRUE(run.running());
            run.signal(SIGTERM);
            // SIGTERM is the normal way to end serve and gives 0, unlike the 2 of a refused login.
            EXPECT_EQ(run.wait(), 0);
        }
        // The password is never written out.
        EXPECT_FALSE(run.errors().contains("s3cret")) << run.errors().toStdString();
        EXPECT_FALSE(run.errors().contains("guessed")) << run.errors().toStdString();
    }
}

// The same command line is run twice and differs only in --ca, so that option alone accounts for
// the different outcome.
TEST(ServeTls, TrustsTheAuthorityItIsGiven)
{
    TestBroker broker;
    // The certificates are made before the broker starts, and its URL is read only after both
    // steps.
    ASSERT_TRUE(broker.use_tls()) << "openssl could not make the certificates";
    ASSERT_TRUE(broker.start());
    QTemporaryDir dir;
    auto line = gateway({1});
    const QString inventory = dir.filePath("plant.csv");
    write_file(inventory, QByteArray::fromStdString("name,port,slave,model\na," + line->port_name() + ",1,EVRO\n"));
    const QStringList base {"--inventory", inventory, "--mqtt", QString::fromStdString(broker.url()), "--name", "h"};

    // The system's authorities do not know the broker's: no connection.
    ServeProcess untrusting;
    untrusting.start(base);
    // A broker that cannot be reached gives 1, while refused input or a refused login gives 2.
    EXPECT_EQ(untrusting.wait(), 1);
    EXPECT_TRUE(untrusting.errors().contains("cannot reach the broker at 127.0.0.1:" + QString::number(broker.port())))
        << untrusting.errors().toStdString();
    // This is OpenSSL's wording. It shows that the connection failed over the certificate and not
    // because nothing was listening.
    EXPECT_TRUE(untrusting.errors().contains("certificate verify failed")) << untrusting.errors().toStdString();

    ServeProcess trusting;
    trusting.start(base + QStringList {"--ca", broker.ca_file()});
    EXPECT_TRUE(eventually([&] { return trusting.errors().contains("publishing to"); })) << trusting.errors().toStdString();
    EXPECT_TRUE(trusting.running());
    trusting.signal(SIGTERM);
    EXPECT_EQ(trusting.wait(), 0);
}

} // namespace
