// Live values (run status, fault code, monitor registers) read once a cycle, each kept only when
// its answer is proven to be its own register's: for the control page's poll cycle and for
// `zolt-cli monitor`.
//
// An RTU answer to a read does not name the registers asked for, only how many words it
// carries. So the registers are read in as few requests as the drive's register map allows, and
// the requests of one cycle get lengths of their own, a request being widened over readable
// neighbours where two would be alike. A late or duplicated answer then fits only the request of
// its own length, which asks for the same registers in every cycle: at worst it carries their
// words of a moment before, never another register's. Where requests cannot be told apart by
// their length (two lone registers with no readable neighbour), a word of theirs counts only
// when the same request gave the same word the time before (in the cycle before, or, in a first
// cycle, by asking twice): a stray answer would have to land twice in a row with the same word.
//
// Over Modbus TCP every answer carries its request's transaction id: each word counts as read.
//
// A drive that refuses a block read (an exception answer; or no answer twice in a row while its
// registers answer one at a time) gets its registers one at a time from then on: the refusal is
// noted on the connection (ExchangeCounters::single_reads), so every later plan over it reads one
// register a request too, and the registers of the refused block are asked one at a time at once,
// so that the cycle still gives every value.
#pragma once

#include "link/modbus_connection.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class LiveReads {
public:
    struct Request {
        uint16_t address = 0;
        uint16_t quantity = 1;
        bool alike = false;  // another request of the cycle has the same length
    };

    // What one cycle gave for each wanted register, in the order they were given.
    struct Cycle {
        std::vector<std::optional<uint16_t>> values;   // none: not read, or not proven
        std::vector<std::optional<ModbusError>> errors; // why the register's request failed
        std::vector<bool> unproven;                     // read, but not yet proven (shown as unknown)
    };

    // `wanted`: the registers to read (repeats allowed). `readable`: registers the drive holds,
    // which a request may span to join wanted registers or to get a length of its own.
    // `single`: one register a request from the start (the plain cycle, chosen by the user).
    LiveReads(std::span<const uint16_t> wanted, std::span<const uint16_t> readable, int max_quantity = 125,
              bool single = false);

    const std::vector<Request>& requests() const { return requests_; }
    // The registers to read, as given.
    const std::vector<uint16_t>& wanted() const { return wanted_; }

    // Reads one cycle: every request once, in address order. A block refused by the drive makes
    // the plan fall back to one request per wanted register for good (see above).
    Cycle read(ModbusConnection& link, uint8_t slave) { return read(link, slave, 0, wanted_.size()); }
    // Reads part of a cycle: the requests that ask for a wanted register of index first .. last-1
    // and for none before `first` (those belong to an earlier part). Registers of the other
    // requests stay none in the result.
    Cycle read(ModbusConnection& link, uint8_t slave, size_t first, size_t last);

    // The next cycle proves nothing by the words of earlier ones (a new connection or drive).
    void forget();
    // Takes over the last words of `before`'s requests that this plan makes too (the same start
    // and length): a plan made again for another choice of registers keeps its proof.
    void keep_words_of(const LiveReads& before);

    // True once the plan reads one register a request (chosen, or blocks were refused).
    bool single() const { return !spanning_; }

private:
    void plan(bool spanning);
    // What a pass over the requests met of block reads.
    struct BlockOutcome {
        std::vector<bool> refused;  // per wanted register: its block got an exception or no answer
        bool exception = false;     // a block got an exception answer
        bool silent = false;        // a block got no answer at all
        bool answered = false;      // a block got a fitting answer
    };
    // Reads the requests of the part into `cycle`. `only`: just the requests covering these
    // wanted registers; `probe`: stop at the first that gets no answer while none answered.
    BlockOutcome read_requests(ModbusConnection& link, uint8_t slave, size_t first, size_t last, Cycle& cycle,
                               const std::vector<bool>* only = nullptr, bool probe = false);

    std::vector<uint16_t> wanted_;
    std::vector<uint16_t> readable_;  // sorted, wanted ones included
    int max_quantity_;
    std::vector<Request> requests_;
    std::vector<std::optional<std::vector<uint16_t>>> previous_;  // per request: its words in the cycle before
    bool spanning_ = true;
    int silent_blocks_ = 0;  // cycles in a row in which a block got no answer but its registers did
};

struct ZOLT_data;
// The registers a drive of the model is known to hold besides the wanted ones (run status,
// fault code, running frequency and the monitor list): a live request may span them.
std::vector<uint16_t> readable_live_registers(const ZOLT_data& model);
