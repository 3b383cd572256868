// Fuzz target: the simulated drive's RTU frame parser and its register answers.
//
// Input: one flags byte, then the bytes. Flags bit 0 clear: the bytes are the line as
// received. Set: the bytes are pieces [length][payload...], each sent with its correct CRC
// appended, so that most frames get past the CRC and reach the registers. Flags >> 1 picks
// the drive model. The bytes are cut into frames as the serving thread does, every frame is
// answered by the simulated drive, and every answer must be a well-formed reply to its
// request.
#include "catalog/model_registry.h"
#include "sim/drive_simulator.h"
#include "modbus/rtu_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what, std::span<const uint8_t> frame)
{
    std::fprintf(stderr, "rtu frames: %s; frame:", what);
    for (uint8_t b : frame)
        std::fprintf(stderr, " %02X", b);
    std::fprintf(stderr, "\n");
    std::abort();
}

std::vector<uint8_t> line_bytes(bool add_crcs, std::span<const uint8_t> bytes)
{
    if (!add_crcs)
        return {bytes.begin(), bytes.end()};
    std::vector<uint8_t> line;
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t length = std::min<size_t>(bytes[at], bytes.size() - at - 1);
        std::vector<uint8_t> frame(bytes.begin() + long(at + 1), bytes.begin() + long(at + 1 + length));
        rtu::append_crc(frame);
        line.insert(line.end(), frame.begin(), frame.end());
        at += 1 + length;
    }
    return line;
}

// The answer to a request frame must come from the addressed slave, carry a good CRC and
// be the reply its function calls for: the values asked for, the echo of a write (of a block
// write: its address and quantity), or an exception with a defined code.
void check_answer(std::span<const uint8_t> frame, const std::vector<uint8_t>& answer)
{
    const rtu::Request rq = rtu::decode(frame);
    if (rq.slave != 1) {
        if (!answer.empty())
            fail("a broadcast or a frame for another slave was answered", frame);
        return;
    }
    if (answer.empty())
        fail("a request to this slave got no answer", frame);
    if (!rtu::crc_ok(answer) || answer[0] != rq.slave)
        fail("answer with a bad CRC or from another slave", frame);
    if (answer[1] == (rq.function | 0x80)) {
        if (answer.size() != 5 || answer[2] < rtu::IllegalFunction || answer[2] > rtu::IllegalDataValue)
            fail("malformed exception answer", frame);
        return;
    }
    if (rq.function == rtu::WriteMultipleRegisters) {
        const size_t quantity = rq.value_or_quantity;
        if (quantity < 1 || quantity > rtu::MaxWriteQuantity || frame.size() != 9 + 2 * quantity || frame[6] != 2 * quantity)
            fail("a malformed block write was answered without an exception", frame);
        if (answer.size() != 8 || !std::equal(answer.begin(), answer.begin() + 6, frame.begin()))
            fail("a block write's answer does not echo its address and quantity", frame);
        return;
    }
    if (frame.size() != 8 || (rq.function != rtu::ReadHoldingRegisters && rq.function != rtu::WriteSingleRegister))
        fail("a request other than a read or a write was answered without an exception", frame);
    if (rq.function == rtu::WriteSingleRegister) {
        if (!std::equal(answer.begin(), answer.end(), frame.begin(), frame.end()))
            fail("a write's answer is not the echo of the request", frame);
        return;
    }
    if (rq.value_or_quantity < 1 || rq.value_or_quantity > 125)
        fail("a read of 0 or more than 125 registers was answered", frame);
    if (answer[1] != rtu::ReadHoldingRegisters || answer[2] != 2 * rq.value_or_quantity
        || answer.size() != 5 + size_t(answer[2]))
        fail("a read's answer does not hold the registers asked for", frame);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // One drive per model for the whole run (building one takes far longer than a run);
    // registers written by earlier inputs keep their values, as on a drive in service.
    static std::vector<std::unique_ptr<DriveSimulator>> drives = [] {
        std::vector<std::unique_ptr<DriveSimulator>> made;
        for (ZOLT_data* model : all_catalogues()) {
            SimulatorOptions options;
            options.catalogue = model;
            made.push_back(std::make_unique<DriveSimulator>(options));
        }
        return made;
    }();
    DriveSimulator& drive = *drives[(data[0] >> 1) % drives.size()];
    drive.clear_request_log();
    std::vector<uint8_t> buffer = line_bytes(data[0] & 1, std::span(data + 1, size - 1));

    // As the serving thread: every complete request with a good CRC is answered, the bytes
    // before it are garbage.
    while (auto found = rtu::find_request(buffer)) {
        if (found->offset + found->length > buffer.size() || !rtu::crc_ok(std::span(buffer).subspan(found->offset, found->length)))
            fail("found request outside the buffer or with a bad CRC", buffer);
        const auto length = rtu::request_length(std::span(buffer).subspan(found->offset));
        if (!length || *length != found->length)
            fail("found request's length is not its function's", buffer);
        const std::vector<uint8_t> frame(buffer.begin() + long(found->offset),
                                         buffer.begin() + long(found->offset + found->length));
        buffer.erase(buffer.begin(), buffer.begin() + long(found->offset + found->length));
        check_answer(frame, drive.answer(frame));
    }
    // What is left ends with the silence after it: a frame whose length its function does not
    // tell is answered when its CRC is good.
    if (rtu::crc_ok(buffer))
        check_answer(buffer, drive.answer(buffer));
    return 0;
}
