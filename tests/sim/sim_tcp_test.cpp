// The simulated drive over Modbus TCP, seen by masters we did not write (mbpoll, pymodbus) and
// by raw sockets that send what a careless master might.
#include "eventually.h"
#include "link/modbus.h"
#include "simulated_drive.h"
#include "test_catalogue.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<uint8_t>;

class SimOverTcp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drive.start(over_tcp(serving(test_catalogue())), SimulatedDrive::Master::Other));
        sim = &drive.sim();
        const std::string name = drive.port_name();
        ASSERT_EQ(name.rfind("tcp://127.0.0.1:", 0), 0u) << name;
        port = std::stoi(name.substr(name.rfind(':') + 1));
        ASSERT_GT(port, 0);
    }
    SimulatedDrive drive;
    DriveSimulator* sim = nullptr;
    int port = 0;
};

// A raw TCP client on the simulator's port.
struct RawClient {
    // receive_buffer: the socket's receive buffer size in bytes, or 0 for the system's default.
    explicit RawClient(int port, int receive_buffer = 0)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && receive_buffer > 0)
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(port));
        connected = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { hang_up(); }
    void hang_up()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    void send(const Bytes& bytes) { ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }
    // Reads until `count` bytes came, the peer hung up, or `wait` passed.
    Bytes receive(size_t count, std::chrono::milliseconds wait = 5s)
    {
        Bytes got;
        const auto end = std::chrono::steady_clock::now() + wait;
        while (got.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p {fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
                break;
            uint8_t chunk[256];
            const ssize_t n = ::recv(fd, chunk, std::min(sizeof chunk, count - got.size()), 0);
            if (n <= 0) {
                peer_closed = true;
                break;
            }
            got.insert(got.end(), chunk, chunk + n);
        }
        return got;
    }
    bool closed_by_peer(std::chrono::milliseconds wait = 5s)
    {
        receive(1000, wait);
        return peer_closed;
    }
    int fd = -1;
    bool connected = false;
    bool peer_closed = false;
};

Bytes read_request(uint16_t transaction, uint8_t unit, uint16_t address)
{
    return {uint8_t(transaction >> 8), uint8_t(transaction), 0, 0, 0, 6, unit, 3,
            uint8_t(address >> 8),     uint8_t(address),     0, 1};
}

Bytes read_answer(uint16_t transaction, uint8_t unit, uint16_t value)
{
    return {uint8_t(transaction >> 8), uint8_t(transaction), 0, 0, 0, 5, unit, 3, 2, uint8_t(value >> 8),
            uint8_t(value)};
}

TEST_F(SimOverTcp, AnswersEachRequestWithItsTransactionIdInOrder)
{
    sim->set_reg(0xF00F, 0x0111);
    sim->set_reg(0xF010, 0x0155);
    RawClient client(port);
    ASSERT_TRUE(client.connected);

    // Two requests in one piece, then one dribbled in byte by byte.
    Bytes both = read_request(0xA001, 1, 0xF00F);
    const Bytes second = read_request(0xA002, 1, 0xF010);
    both.insert(both.end(), second.begin(), second.end());
    client.send(both);
    EXPECT_EQ(client.receive(11), read_answer(0xA001, 1, 0x0111));
    EXPECT_EQ(client.receive(11), read_answer(0xA002, 1, 0x0155));
    for (uint8_t b : read_request(0xA003, 1, 0xF00F)) {
        client.send({b});
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(client.receive(11), read_answer(0xA003, 1, 0x0111));

    // Another unit: no answer, and the next request is answered as usual.
    client.send(read_request(0xA004, 2, 0xF00F));
    EXPECT_TRUE(client.receive(1, 300ms).empty());
    client.send(read_request(0xA005, 1, 0xF010));
    EXPECT_EQ(client.receive(11), read_answer(0xA005, 1, 0x0155));
}

TEST_F(SimOverTcp, SeveralMastersAtOnceEachGetTheirOwnAnswers)
{
    sim->set_reg(0xF00F, 0x0111);
    sim->set_reg(0xF010, 0x0155);
    RawClient first(port), second(port);
    ASSERT_TRUE(first.connected && second.connected);
    first.send(read_request(1, 1, 0xF00F));
    second.send(read_request(1, 1, 0xF010));
    EXPECT_EQ(first.receive(11), read_answer(1, 1, 0x0111));
    EXPECT_EQ(second.receive(11), read_answer(1, 1, 0x0155));

    // One hangs up in the middle of a request; the other is still served, and so is a new one.
    first.send({0x00, 0x02, 0x00});
    first.hang_up();
    second.send(read_request(2, 1, 0xF00F));
    EXPECT_EQ(second.receive(11), read_answer(2, 1, 0x0111));
    RawClient third(port);
    ASSERT_TRUE(third.connected);
    third.send(read_request(3, 1, 0xF010));
    EXPECT_EQ(third.receive(11), read_answer(3, 1, 0x0155));
}

// A master that sends requests without pause and never reads the answers. It floods from its
// own thread until stopped or disconnected.
class Flooder {
public:
    // A small receive buffer makes the unread answers back up into the simulator soon.
    explicit Flooder(int port) : client_(port, 4096)
    {
        if (!client_.connected)
            return;
        thread_ = std::thread([this] {
            Bytes batch;
            for (uint16_t t = 0; t < 100; ++t) {
                const Bytes one = read_request(t, 1, 0xF00F);
                batch.insert(batch.end(), one.begin(), one.end());
            }
            size_t offset = 0;
            while (!stop_) {
                const ssize_t n = ::send(client_.fd, batch.data() + offset, batch.size() - offset,
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) {
                    sent_ += size_t(n);
                    offset = (offset + size_t(n)) % batch.size();
                    last_progress_ = Clock::now().time_since_epoch().count();
                } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                    pollfd p {client_.fd, POLLOUT, 0};
                    ::poll(&p, 1, 10);
                } else {
                    disconnected_ = true;  // the simulator closed the connection
                    return;
                }
            }
        });
    }
    ~Flooder()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    bool connected() const { return client_.connected; }
    size_t sent() const { return sent_; }
    bool disconnected() const { return disconnected_; }
    // Nothing more of the flood was taken for this long: the simulator no longer reads it.
    bool stalled_for(std::chrono::milliseconds d) const
    {
        return Clock::now() - Clock::time_point(Clock::duration(last_progress_.load())) > d;
    }

private:
    using Clock = std::chrono::steady_clock;
    RawClient client_;
    std::thread thread_;
    std::atomic<bool> stop_ {false};
    std::atomic<size_t> sent_ {0};
    std::atomic<bool> disconnected_ {false};
    std::atomic<Clock::rep> last_progress_ {Clock::now().time_since_epoch().count()};
};

TEST_F(SimOverTcp, AMasterThatNeverReadsItsAnswersHoldsUpNoOtherAndIsDropped)
{
    sim->set_reg(0xF00F, 0x0111);
    sim->set_reg(0xF010, 0x0155);
    Flooder flooder(port);
    ASSERT_TRUE(flooder.connected());
    // The flood goes on until its unread answers have filled every socket buffer on the way
    // back: then the simulator either stops taking it in, or disconnects the flooder.
    eventually([&] { return flooder.disconnected() || flooder.stalled_for(300ms); }, 60s);

    // Another master, through the tool's own connection: every read is answered within the
    // connection's time-out.
    Modbusinis settings;
    settings.Address = "tcp://127.0.0.1:" + std::to_string(port);
    settings.InverterAddress = 1;
    ModbusConnection link(settings);
    const auto error = link.open();
    ASSERT_FALSE(error) << error->text;
    for (int i = 0; i < 40; ++i) {
        const ReadResult r = link.read_registers(1, i % 2 ? 0xF010 : 0xF00F, 1);
        ASSERT_TRUE(r.ok()) << "read " << i << ": " << r.error->text;
        EXPECT_EQ(r.values, std::vector<uint16_t> {uint16_t(i % 2 ? 0x0155 : 0x0111)});
    }
    link.close();

    // The answers piling up unread overflowed the flooder's output buffer: it was disconnected.
    // (A loaded machine, or one under the sanitizers, may have seen the flood stall before the
    // buffers were full; it then goes on until they are.)
    EXPECT_TRUE(eventually([&] { return flooder.disconnected(); }, 60s)) << flooder.sent() << " bytes sent";
}

TEST_F(SimOverTcp, MasterSendingABadHeaderIsDisconnectedAndLogged)
{
    RawClient client(port);
    ASSERT_TRUE(client.connected);
    client.send({0x01, 0x03, 0x30, 0x00, 0x00, 0x01, 0x8B, 0x0A});  // an RTU frame: protocol id 0x3000
    EXPECT_TRUE(client.closed_by_peer());
    const auto log = sim->request_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].answer, "bad frame");

    RawClient next(port);  // the port still serves
    ASSERT_TRUE(next.connected);
    next.send(read_request(7, 1, 0x3000));
    EXPECT_EQ(next.receive(11).size(), 11u);
}

TEST_F(SimOverTcp, FaultsShowOverTcpToo)
{
    sim->set_reg(0xF00F, 0x0111);
    RawClient client(port);
    ASSERT_TRUE(client.connected);

    sim->set_exception(uint8_t {4});
    client.send(read_request(1, 1, 0xF00F));
    EXPECT_EQ(client.receive(9), (Bytes {0, 1, 0, 0, 0, 3, 1, 0x83, 4}));
    sim->set_exception(std::nullopt);

    sim->delay_next_reply(600ms);
    const auto sent = std::chrono::steady_clock::now();
    client.send(read_request(2, 1, 0xF00F));
    EXPECT_EQ(client.receive(11), read_answer(2, 1, 0x0111));
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 550ms);

    sim->set_silent(true);
    client.send(read_request(3, 1, 0xF00F));
    EXPECT_TRUE(client.receive(1, 300ms).empty());
}

QString run(const QString& program, const QStringList& args, int* status = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return QStringLiteral("(did not finish)");
    if (status)
        *status = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

TEST_F(SimOverTcp, MbpollReadsAndWritesRegisters)
{
    if (QStandardPaths::findExecutable("mbpoll").isEmpty())
        GTEST_FAIL() << "mbpoll is not installed (scripts/install-deps installs it)";
    const QStringList common {"-m", "tcp", "-a", "1", "-p", QString::number(port), "-0", "-1", "-t", "4"};
    auto mbpoll = [&](const QStringList& more, int* status) {
        return run(QStringLiteral("mbpoll"), common + more + QStringList {"127.0.0.1"}, status);
    };
    auto mbpoll_write = [&](uint16_t address, int value, int* status) {
        return run(QStringLiteral("mbpoll"),
                   common + QStringList {"-r", QString::number(address), "127.0.0.1", QString::number(value)}, status);
    };

    int status = -1;
    QString out = mbpoll({"-r", "12288"}, &status);  // run status
    EXPECT_EQ(status, 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[12288]: \t3")) << out.toStdString();

    out = mbpoll_write(0x000F, 123, &status);  // RAM address of the carrier frequency
    EXPECT_EQ(status, 0) << out.toStdString();
    EXPECT_EQ(sim->reg(0xF00F), 123);
    out = mbpoll({"-r", "61455"}, &status);
    EXPECT_TRUE(out.contains("[61455]: \t123")) << out.toStdString();

    out = mbpoll_write(0xF00A, 1, &status);  // below the maximum frequency's limit
    EXPECT_NE(status, 0);
    EXPECT_TRUE(out.contains("Illegal data value")) << out.toStdString();
    EXPECT_EQ(sim->reg(0xF00A), 5000);
}

TEST_F(SimOverTcp, PymodbusClientReadsAndWritesRegisters)
{
    sim->set_reg(0x1000, 0x0A0A);
    sim->set_reg(0x1001, 0x0B0B);
    int status = -1;
    const QString out = run(QStringLiteral("/usr/bin/python3"),
                            {QStringLiteral(ZOLT_SOURCE_DIR "/tests/sim/pymodbus_tcp_client.py"), QString::number(port),
                             "1", "read:0x1000:2", "write:0xF00F:150", "read:0xF00F:1", "write:0xF00A:1",
                             "read:0x7FFF:1"},
                            &status);
    EXPECT_EQ(status, 0) << out.toStdString();
    EXPECT_EQ(out.split('\n', Qt::SkipEmptyParts),
              (QStringList {"read 4096 2570 2827", "write 61455 ok", "read 61455 150", "write 61450 exception 3",
                            "read 32767 exception 2"}))
        << out.toStdString();
    EXPECT_EQ(sim->reg(0xF00F), 150);
}

} // namespace
