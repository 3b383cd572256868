// A message bus for serve's tests: the Debian broker on a free loopback port with its
// configuration in the test's temporary folder, a subscriber through libmosquitto that keeps
// every message it gets, and `zolt-cli serve` run as a process.
#pragma once

#include "loopback.h"
#include "pty_pair.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <mosquitto.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The broker, a process of the test's own, started and stopped by it.
class TestBroker {
public:
    // A broker that lets anyone in, or only `user` with `password`.
    explicit TestBroker(std::string user = {}, std::string password = {})
        : user_(std::move(user)), password_(std::move(password))
    {
        // The port is chosen once, here, so port() and url() can be used before start() and stay
        // the same when the broker is stopped and started again.
        LoopbackSocket probe;
        probe.bind_free(-1);
        port_ = probe.port();
    }
    ~TestBroker() { stop(); }

    // Serves TLS only, with a certificate for 127.0.0.1 from an authority made for it (ca_file()).
    bool use_tls()
    {
        // Runs openssl inside the temporary folder, so the bare file names below land there. A
        // program that cannot start, takes over 30 seconds or exits with an error counts as
        // failed.
        auto run = [&](const QStringList& args) {
            QProcess openssl;
            openssl.setWorkingDirectory(dir_.path());
            openssl.start("openssl", args);
            return openssl.waitForFinished(30000) && openssl.exitCode() == 0;
        };
        QFile names(dir_.filePath("names.ext"));
        if (!names.open(QIODevice::WriteOnly) || names.write("subjectAltName=IP:127.0.0.1\n") < 0)
            return false;
        // Closing writes out what is still buffered; openssl reads the file in the last step.
        names.close();
        // Shared by both keys. -nodes leaves them without a passphrase, which nobody would be
        // there to type.
        const QStringList key {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        // Each step needs the files of the one before: the authority, then the server's key and
        // request, then the certificate signed from both. The first failure ends the chain. Call
        // this before start(), which reads tls_ to write the configuration.
        tls_ = run(QStringList {"req", "-x509"} + key + QStringList {"-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                                                                     "-subj", "/CN=test authority"})
            && run(QStringList {"req"} + key + QStringList {"-keyout", "server.key", "-out", "server.csr", "-subj",
                                                            "/CN=127.0.0.1"})
            && run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                    "server.pem", "-days", "2", "-extfile", "names.ext"});
        return tls_;
    }
    QString ca_file() const { return dir_.filePath("ca.pem"); }

    ::testing::AssertionResult start()
    {
        const QString conf = dir_.filePath("broker.conf");
        // Without persistence the broker keeps its state in memory, so retained messages are gone
        // after a stop and a new start.
        std::string text = "listener " + std::to_string(port_) + " 127.0.0.1\npersistence false\n";
        if (tls_)
            text += "cafile " + ca_file().toStdString() + "\ncertfile " + dir_.filePath("server.pem").toStdString()
                    + "\nkeyfile " + dir_.filePath("server.key").toStdString() + "\n";
        // Started by root, the broker would change to its own user, who cannot read this folder.
        if (const passwd* me = getpwuid(getuid()))
            text += std::string("user ") + me->pw_name + "\n";
        if (user_.empty()) {
            text += "allow_anonymous true\n";
        } else {
            const QString passwords = dir_.filePath("passwords");
            QProcess make;
            // -b takes the password from the command line instead of asking for it, and -c writes
            // the file anew, so start() can run more than once.
            make.start("mosquitto_passwd", {"-b", "-c", passwords, QString::fromStdString(user_),
                                            QString::fromStdString(password_)});
            if (!make.waitForFinished(10000) || make.exitCode() != 0)
                return ::testing::AssertionFailure() << "the broker could not be set up";
            text += "allow_anonymous false\npassword_file " + passwords.toStdString() + "\n";
        }
        QFile file(conf);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.c_str()) != qint64(text.size()))
            return ::testing::AssertionFailure() << "the broker could not be set up";
        // The broker reads this file as it starts, so everything must be written out first.
        file.close();
        // Its log goes to a file: a pipe nobody reads would fill and stop it.
        process_.setProcessChannelMode(QProcess::MergedChannels);
        // Appending keeps the log of earlier runs when a test starts the broker again.
        process_.setStandardOutputFile(dir_.filePath("broker.log"), QIODevice::Append);
        process_.start("mosquitto", {"-c", conf});
        if (!process_.waitForStarted(10000))
            return ::testing::AssertionFailure() << "the broker could not be set up";
        // Ready once it takes connections.
        return eventually([&] { return accepts(); }, std::chrono::seconds(10));
    }

    // Does nothing when the broker is not running, so a test may call it before the destructor
    // does. A broker that ignores the polite request for 5 seconds is killed.
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    int port() const { return port_; }
    std::string url() const { return (tls_ ? "mqtts" : "mqtt") + std::string("://127.0.0.1:") + std::to_string(port_); }

private:
    // A bare TCP connection, closed at once, with no MQTT spoken. If no socket can be had, connect
    // fails too and start() simply tries again.
    bool accepts() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(port_));
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return ok;
    }

    std::string user_, password_;
    bool tls_ = false;
    // Declared before process_ and so destroyed after it: the folder outlives the process that
    // uses it.
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};

struct BusMessage {
    std::string topic;
    std::string payload;
    int qos = 0;
    // Set on a message the broker had stored and sends to a new subscription; one passed on live
    // arrives without it.
    bool retained = false;
    // When the subscriber got it. The steady clock keeps differences between messages right if the
    // system time changes.
    std::chrono::steady_clock::time_point at;

    // A payload that is not a JSON object gives an empty object, so a test sees missing keys
    // rather than an error.
    QJsonObject json() const { return QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object(); }
};

// Subscribes to zolt/# (QoS 1) and keeps what comes; subscribes again after every reconnect.
class TestSubscriber {
public:
    // Returns once the broker has confirmed the subscription, so nothing published afterwards is
    // missed. The callbacks are set before connecting because they run on the library's own thread
    // from then on.
    explicit TestSubscriber(int port)
    {
        mosquitto_lib_init();
        // Without a client id the session has to be a clean one. The broker forgets a clean
        // session's subscriptions on disconnect, which is why the connect callback subscribes. The
        // last argument comes back to the callbacks as self.
        handle_ = mosquitto_new(nullptr, true, this);
        mosquitto_connect_callback_set(handle_, [](mosquitto* m, void*, int rc) {
            if (rc == 0)
                mosquitto_subscribe(m, nullptr, "zolt/#", 1);
        });
        // Stays set after the first confirmation, so it says nothing about a later reconnect.
        mosquitto_subscribe_callback_set(handle_, [](mosquitto*, void* self, int, int, const int*) {
            static_cast<TestSubscriber*>(self)->subscribed_ = true;
        });
        mosquitto_message_callback_set(handle_, [](mosquitto*, void* self, const mosquitto_message* m) {
            auto* me = static_cast<TestSubscriber*>(self);
            std::lock_guard lock(me->mutex_);
            // The payload has a length and no closing null, and the library frees it after the
            // callback, so it is copied here.
            me->messages_.push_back({m->topic, std::string(static_cast<const char*>(m->payload), size_t(m->payloadlen)),
                                     m->qos, m->retain, std::chrono::steady_clock::now()});
        });
        // A fixed delay of one second, so a restarted broker is found again quickly.
        mosquitto_reconnect_delay_set(handle_, 1, 1, false);
        // EXPECT and not ASSERT, because a constructor cannot use the fatal form.
        EXPECT_EQ(mosquitto_connect(handle_, "127.0.0.1", port, 30), MOSQ_ERR_SUCCESS);
        mosquitto_loop_start(handle_);
        EXPECT_TRUE(eventually([&] { return subscribed_.load(); })) << "the subscription was not confirmed";
    }
    ~TestSubscriber()
    {
        // The order matters: the network thread must have ended before the handle is destroyed and
        // the members its callbacks write to go away.
        mosquitto_disconnect(handle_);
        mosquitto_loop_stop(handle_, true);
        mosquitto_destroy(handle_);
    }

    // Returns copies in order of arrival, so the caller works on them without holding the lock.
    std::vector<BusMessage> messages(const std::string& topic) const
    {
        std::lock_guard lock(mutex_);
        std::vector<BusMessage> found;
        for (const BusMessage& m : messages_)
            if (m.topic == topic)
                found.push_back(m);
        return found;
    }
    // The first message on `topic` that `fits`, waiting up to `limit` for it.
    std::optional<BusMessage> wait_for(const std::string& topic, const std::function<bool(const BusMessage&)>& fits,
                                       std::chrono::milliseconds limit = std::chrono::seconds(15)) const
    {
        std::optional<BusMessage> found;
        // Every try looks through all the messages again, so one that came before the call counts
        // too; call clear() first to wait for a new one. The result of eventually() is not needed,
        // as found stays empty on a timeout.
        eventually(
            [&] {
                for (const BusMessage& m : messages(topic))
                    if (fits(m)) {
                        found = m;
                        return true;
                    }
                return false;
            },
            limit);
        return found;
    }
    std::optional<BusMessage> wait_for_payload(const std::string& topic, const std::string& payload,
                                               std::chrono::milliseconds limit = std::chrono::seconds(15)) const
    {
        return wait_for(topic, [&](const BusMessage& m) { return m.payload == payload; }, limit);
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        messages_.clear();
    }

private:
    mosquitto* handle_ = nullptr;
    std::atomic<bool> subscribed_ {false};
    mutable std::mutex mutex_;
    std::vector<BusMessage> messages_;
};

// `zolt-cli serve` as a process.
class ServeProcess {
public:
    ~ServeProcess()
    {
        // Kills at once. A test that looks at an orderly shutdown uses signal() and wait() before
        // this.
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    void start(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        process_.setProcessEnvironment(env);
        // Its log goes to a file: a pipe nobody reads would fill and stop it.
        process_.setStandardOutputFile(QProcess::nullDevice());
        // errors() reads this file, also while the process is still running.
        process_.setStandardErrorFile(dir_.filePath("serve.err"));
        process_.start(QStringLiteral(ZOLT_BINARY_DIR "/zolt-cli"), QStringList {"serve"} + args);
        EXPECT_TRUE(process_.waitForStarted(10000));
    }
    // QProcess itself can only terminate or kill; this way a test can send any signal.
    void signal(int number) { ::kill(pid_t(process_.processId()), number); }
    // The exit status, or -1 when it did not end within the limit.
    int wait(int limit_ms = 30000)
    {
        if (!process_.waitForFinished(limit_ms))
            return -1;
        // A process ended by a signal gives -1 as well; running() tells it from a timeout.
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    QString errors() const
    {
        QFile file(dir_.filePath("serve.err"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    bool running() const { return process_.state() == QProcess::Running; }

private:
    QTemporaryDir dir_;
    QProcess process_;
};
