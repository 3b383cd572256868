/*
 * Serves several TCP clients without blocking on any one of them. After listen, repeated calls to
 * wait accept connections, push out queued answers and return the bytes or the closing of at most
 * one client. send queues an answer and writes what fits at once; the rest leaves during later
 * waits. Clients are known by their descriptor, and a pointer from find holds only until the
 * client list changes.
 */
#include "sim/sim_tcp.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::string socket_address_text(const sockaddr_storage& address)
{
    char host[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &in6.sin6_addr, host, sizeof host);
        // Brackets keep the colons of an IPv6 address apart from the one before the port.
        return "[" + std::string(host) + "]:" + std::to_string(ntohs(in6.sin6_port));
    }
    const auto& in4 = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &in4.sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(in4.sin_port));
}

} // namespace

SimTcp::~SimTcp() { close(); }

std::optional<std::string> SimTcp::listen(const std::string& host, int port)
{
    close();
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0)
        return "cannot listen on " + host + ":" + service + ": " + ::gai_strerror(rc);

    std::string error = "cannot listen on " + host + ":" + service;
    // Candidates are tried in turn and the first that binds and listens is kept. Bind and listen
    // errors are gathered in case none succeeds.
    for (const addrinfo* a = found; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0)
            continue;
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);  // restart at once after a stop
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 8) != 0) {
            error += std::string(": ") + std::strerror(errno);
            ::close(fd);
            continue;
        }
        // The kernel is asked for the bound address because port 0 lets it pick a free port.
        sockaddr_storage bound {};
        socklen_t length = sizeof bound;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
        listener_ = fd;
        address_ = socket_address_text(bound);
        break;
    }
    ::freeaddrinfo(found);
    if (listener_ < 0)
        return error;
    return std::nullopt;
}

// Unsent answers are discarded with their clients. With the list empty and listener_ at -1, a
// second call finds nothing to close.
void SimTcp::close()
{
    for (const Client& c : clients_)
        ::close(c.fd);
    clients_.clear();
    if (listener_ >= 0)
        ::close(listener_);
    listener_ = -1;
    address_.clear();
}

// An empty result can mean a timeout, an interrupted poll, a closed listener or events with
// nothing to report, such as a new connection.
std::optional<SimTcp::Received> SimTcp::wait(std::chrono::milliseconds timeout)
{
    if (listener_ < 0)
        return std::nullopt;
    std::vector<pollfd> fds {{listener_, POLLIN, 0}};
    // POLLOUT is requested only while bytes are queued; a socket with room would otherwise end
    // every poll at once. Slot 0 is the listener, so clients start at slot 1.
    for (const Client& c : clients_)
        fds.push_back({c.fd, short(POLLIN | (c.unsent.empty() ? 0 : POLLOUT)), 0});
    const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(timeout.count()));
    if (ready <= 0)
        return std::nullopt;

    // Answers that waited for room go out first; a client that has gone is dropped and reported.
    for (size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & POLLOUT))
            continue;
        if (Client* c = find(fds[i].fd); c && !flush(*c)) {
            drop(fds[i].fd);
            // Events not handled in this call are not lost, as poll reports them again next time.
            return Received {fds[i].fd, {}, true};
        }
    }
    if (fds[0].revents & POLLIN) {
        // Accepts until the non-blocking listener has no more to give. New clients are not in fds,
        // so they are first read in a later call.
        for (;;) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0)
                break;
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // answers go out at once
            clients_.push_back({fd, {}});
        }
    }
    // Counts the polled clients, since clients_ may have grown just above.
    const size_t count = fds.size() - 1;
    for (size_t k = 0; k < count; ++k) {
        // The search starts after the client served last, so a busy one does not always come
        // first. With three clients and next_turn_ at 2 the order is 2, 0, 1.
        const size_t i = (next_turn_ + k) % count;
        if (!(fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        next_turn_ = i + 1;
        Received received;
        received.client = fds[i + 1].fd;
        uint8_t chunk[512];
        const ssize_t n = ::recv(received.client, chunk, sizeof chunk, 0);
        if (n > 0) {
            received.bytes.assign(chunk, chunk + n);
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            // Zero bytes means the peer closed its side; errors other than EAGAIN and EINTR end
            // the client as well.
            drop(received.client);
            received.closed = true;
        } else {
            continue;
        }
        return received;
    }
    return std::nullopt;
}

SimTcp::Client* SimTcp::find(int client)
{
    const auto it = std::find_if(clients_.begin(), clients_.end(), [client](const Client& c) { return c.fd == client; });
    return it == clients_.end() ? nullptr : &*it;
}

// Sends from the front of the queue until it is empty or the socket is full. False means the
// connection failed, and the callers then drop the client. MSG_NOSIGNAL makes a broken connection
// an error here instead of a SIGPIPE.
bool SimTcp::flush(Client& client)
{
    size_t sent = 0;
    while (sent < client.unsent.size()) {
        const ssize_t n = ::send(client.fd, client.unsent.data() + sent, client.unsent.size() - sent,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;  // the rest goes when the socket has room again
        return false;
    }
    // Removes only what the socket took: 300 of 500 bytes sent leave 200 for later.
    client.unsent.erase(client.unsent.begin(), client.unsent.begin() + std::ptrdiff_t(sent));
    return true;
}

bool SimTcp::send(int client, std::span<const uint8_t> bytes)
{
    Client* c = find(client);
    if (!c)
        return false;
    // Appended behind earlier leftovers, so answers keep their order.
    c->unsent.insert(c->unsent.end(), bytes.begin(), bytes.end());
    // The limit bounds the memory held for a client that stops reading. True means sent or queued,
    // not received.
    if (!flush(*c) || c->unsent.size() > kOutputLimit) {
        drop(client);
        return false;
    }
    return true;
}

// Closes the descriptor and removes its entry together, because the kernel may reuse the number
// for the next connection and a stale entry would then match it.
void SimTcp::drop(int client)
{
    const auto it = std::find_if(clients_.begin(), clients_.end(), [client](const Client& c) { return c.fd == client; });
    if (it == clients_.end())
        return;
    ::close(client);
    clients_.erase(it);
}
