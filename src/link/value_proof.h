// Proof that a register value read from the drive is that register's own, for every reader of
// parameter values: DownLoad, the drive values a comparison or a changed-only UpLoad works
// with, and fleet backup.
//
// An RTU answer to a read carries the slave, the function, the length and the words, but not
// the register asked for. A late or duplicated answer of the right length is taken for the
// request that waits at that moment; when that request was lost on the way (a repeater or radio
// link drops a request that meets an answer) nothing on the line shows it, and no waiting rule
// can tell. So a word counts only when a second read gives the same word. The second reads take
// the registers in runs (as many in one request as the drive takes), in the opposite order to the
// first: a stray answer always belongs to an earlier request, so a stray taken by a second read
// comes from another request than one taken by the first read, and carries other words. A word
// that differs is read again and checked again; a register whose two reads never agree is not
// proven, and its row fails.
//
// Over Modbus TCP the transaction id already ties every answer to its request: nothing more is
// needed there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class ModbusConnection;
struct ModbusError;

namespace value_proof {

// A register value as the first read gave it. Callers list them in the order they were read;
// consecutive addresses next to each other in the list may be checked with one request.
struct Taken {
    uint16_t address = 0;
    uint16_t value = 0;
};

// One check request: `quantity` registers from `address`, covering taken[first .. first+quantity).
struct CheckRead {
    size_t first = 0;
    uint16_t address = 0;
    uint16_t quantity = 1;
};

// The check requests for `taken`: runs of entries next to each other in the list whose addresses
// follow one another, at most max_quantity registers each.
std::vector<CheckRead> plan_checks(std::span<const Taken> taken, int max_quantity);

enum class Verdict : uint8_t {
    NotChecked,  // the check read got no usable answer (or the check stopped before it)
    Agreed,      // the check read gave the same word: proven
    Differed,    // the check read gave another word: read it again
};

// What is known of the longest read the drive takes, carried from one check to the next.
struct ReadLength {
    int trying = 125;   // the length check reads are cut to now
    int known = 1;      // the longest read the drive answered
    int refused = 126;  // the shortest read the drive refused (an exception)
};

struct CheckOptions {
    ReadLength length;
    bool single_only = false;     // the drive takes no block reads: check one register at a time
    // Called after every check exchange with the register it started at and what came back;
    // false stops the check (a drive that stopped answering). May be empty.
    std::function<bool(uint16_t address, const ModbusError* error)> exchanged;
};

struct CheckOutcome {
    std::vector<Verdict> verdicts;  // one per taken entry
    std::vector<uint16_t> checked;  // the word the check read gave (where it gave one)
    size_t requests = 0;
    size_t blocks_refused = 0; // check reads refused, or answered by nothing, and read again in pieces
    bool went_single = false;  // the drive refused check reads down to two registers: the rest went one at a time
    ReadLength length;         // for the next check
};

// Reads `reads` (from plan_checks over `taken`), last first, and compares each word with the
// taken value. A drive that refuses a check read (an exception: it takes fewer registers at a
// time) gets shorter reads from then on: the length halves its distance to the longest read it
// answered, and grows again by halves while it answers, so that it settles at the drive's longest.
// A check read answered by nothing is read again one register at a time.
CheckOutcome check(ModbusConnection& link, uint8_t slave, std::span<const Taken> taken,
                   std::span<const CheckRead> reads, const CheckOptions& options = {});

} // namespace value_proof
