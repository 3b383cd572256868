/*
 * Sends one request on a connected socket and reads its answer in two steps: first the header,
 * whose length field tells how much follows, then the PDU. One deadline, fixed before sending,
 * covers both reads. The header is compared with the request last, and the pdu field is filled
 * only when everything before it succeeded.
 */
#include "link/tcp_exchange.h"

#include "modbus/answer_check.h"
#include "modbus/mbap_frame.h"

#include <modbus.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using clock = std::chrono::steady_clock;

// Reads exactly `out.size()` bytes, each part within `timeout`; 0 or an errno. Once the answer has
// begun (`begun`, or a part of `out` came), a part gets no more than `deadline` leaves; a wait cut
// short by it ends with too_slow set and EMBBADDATA.
int read_exactly(int socket, std::span<uint8_t> out, std::chrono::milliseconds timeout, clock::time_point deadline,
                 bool begun, bool& too_slow)
{
    size_t done = 0;
    while (done < out.size()) {
        auto wait_for = timeout;
        if (begun || done > 0) {
            // Rounded up so that a remaining fraction of a millisecond still counts as 1 ms. Past
            // the deadline the wait is 0, which still picks up bytes that have already arrived.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now());
            wait_for = std::clamp(left, std::chrono::milliseconds(0), timeout);
        }
        pollfd wait {socket, POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(wait_for.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return errno;
        if (ready == 0) {
            // With a 500 ms time-out the deadline is at 600 ms: if the first bytes come at 480 ms,
            // the next part gets about 120 ms, and running out of that is too slow rather than a
            // time-out.
            too_slow = wait_for < timeout;
            return too_slow ? EMBBADDATA : ETIMEDOUT;
        }
        const ssize_t got = ::recv(socket, out.data() + done, out.size() - done, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return ECONNRESET;  // the peer closed the connection
        done += size_t(got);
    }
    return 0;
}

} // namespace

std::vector<uint8_t> tcp_request_adu(uint16_t transaction, uint8_t unit, std::span<const uint8_t> pdu)
{
    // The length field counts the unit id as well as the PDU: a 5-byte PDU gives length 6.
    const size_t length = pdu.size() + 1;
    std::vector<uint8_t> adu(mbap::HeaderSize + pdu.size());
    const uint8_t header[mbap::HeaderSize] = {uint8_t(transaction >> 8), uint8_t(transaction), 0, 0,
                                              uint8_t(length >> 8), uint8_t(length), unit};
    std::copy(std::begin(header), std::end(header), adu.begin());
    std::copy(pdu.begin(), pdu.end(), adu.begin() + long(mbap::HeaderSize));
    return adu;
}

std::chrono::milliseconds tcp_exchange_limit(std::chrono::milliseconds answer_timeout)
{
    return answer_timeout + std::chrono::milliseconds(100);
}

TcpAnswer tcp_exchange(int socket, std::span<const uint8_t> adu, std::chrono::milliseconds timeout)
{
    TcpAnswer answer;
    const auto deadline = clock::now() + tcp_exchange_limit(timeout);
    size_t sent = 0;
    while (sent < adu.size()) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
        // which ends the process by default; this way it comes back as EPIPE.
        const ssize_t n = ::send(socket, adu.data() + sent, adu.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            answer.error = n < 0 ? errno : EPIPE;
            return answer;
        }
        sent += size_t(n);
    }
    answer.adu.resize(mbap::HeaderSize);
    if ((answer.error = read_exactly(socket, answer.adu, timeout, deadline, false, answer.too_slow)) != 0)
        return answer;
    // High byte first. The smallest length accepted is 2, the unit id and a function code.
    const size_t length = size_t(answer.adu[4]) << 8 | answer.adu[5];
    if (length < 2 || length > mbap::MaxPdu + 1) {
        // A stream that cannot be followed: the caller drops what waits.
        answer.error = EMBBADDATA;
        answer.why = "answer header with length " + std::to_string(length);
        return answer;
    }
    // The unit id was already read with the header, hence one byte less than length.
    answer.adu.resize(mbap::HeaderSize + length - 1);
    if ((answer.error = read_exactly(socket, std::span(answer.adu).subspan(mbap::HeaderSize), timeout, deadline, true,
                                     answer.too_slow)) != 0)
        return answer;
    const uint16_t transaction = uint16_t(adu[0] << 8 | adu[1]);
    // The unit id is taken from adu[6], so adu must hold a full header, as tcp_request_adu builds
    // it.
    if (auto mismatch =
            modbus_check::mbap_answer_mismatch(transaction, adu[6], std::span(answer.adu).first(mbap::HeaderSize))) {
        answer.error = EMBBADDATA;
        answer.why = *mismatch;
        return answer;
    }
    answer.pdu.assign(answer.adu.begin() + long(mbap::HeaderSize), answer.adu.end());
    return answer;
}
