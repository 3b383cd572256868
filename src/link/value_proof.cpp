#include "link/value_proof.h"

#include "link/modbus_connection.h"

#include <algorithm>

namespace value_proof {

std::vector<CheckRead> plan_checks(std::span<const Taken> taken, int max_quantity)
{
    const size_t most = size_t(std::clamp(max_quantity, 1, 125));
    std::vector<CheckRead> reads;
    for (size_t i = 0; i < taken.size();) {
        CheckRead run {i, taken[i].address, 1};
        while (i + run.quantity < taken.size() && run.quantity < most &&
               taken[i + run.quantity].address == uint16_t(run.address + run.quantity) &&
               uint32_t(run.address) + run.quantity <= 0xFFFF)
            ++run.quantity;
        reads.push_back(run);
        i += run.quantity;
    }
    return reads;
}

namespace {

class Checker {
public:
    Checker(ModbusConnection& link, uint8_t slave, std::span<const Taken> taken, const CheckOptions& options)
        : link_(link), slave_(slave), taken_(taken), options_(options)
    {
        outcome_.verdicts.assign(taken.size(), Verdict::NotChecked);
        outcome_.checked.assign(taken.size(), 0);
        single_only_ = options.single_only;
        length_ = options.length;
        length_.trying = std::clamp(length_.trying, 1, 125);
    }

    // Last read first: a stray answer is an earlier request's, so going backwards no check can
    // take an answer of the request that first read the register before it.
    CheckOutcome run(std::span<const CheckRead> reads)
    {
        for (auto read = reads.rbegin(); read != reads.rend() && !stopped_; ++read)
            check_read(*read);
        outcome_.length = length_;
        return std::move(outcome_);
    }

private:
    // One exchange; false when it failed. Stops the check when the caller says so.
    bool exchange(uint16_t address, uint16_t quantity, std::vector<uint16_t>& words, ModbusError* error = nullptr)
    {
        const ReadResult answer = link_.read_registers(slave_, address, quantity);
        ++outcome_.requests;
        if (options_.exchanged && !options_.exchanged(address, answer.ok() ? nullptr : &*answer.error))
            stopped_ = true;
        if (error && answer.error)
            *error = *answer.error;
        if (!answer.ok() || answer.values.size() != quantity)
            return false;
        words = answer.values;
        return true;
    }

    void compare(size_t index, uint16_t word)
    {
        outcome_.checked[index] = word;
        outcome_.verdicts[index] = word == taken_[index].value ? Verdict::Agreed : Verdict::Differed;
    }

    // Checks one planned read. A drive that refuses a read this long (an exception: it takes
    // fewer registers at a time) gets pieces of half the length from then on; a read that gets
    // no fitting answer is checked one register at a time.
    void check_read(const CheckRead& read)
    {
        size_t done = 0;
        while (done < read.quantity && !stopped_) {
            const CheckRead piece {read.first + done, uint16_t(read.address + done),
                                   uint16_t(std::min<size_t>(read.quantity - done, single_only_ ? 1 : size_t(length_.trying)))};
            if (check_piece(piece))
                done += piece.quantity;
        }
    }

    // False when the piece was refused and must be checked again in shorter pieces.
    bool check_piece(const CheckRead& piece)
    {
        std::vector<uint16_t> words;
        if (piece.quantity > 1) {
            ModbusError refusal;
            if (exchange(piece.address, piece.quantity, words, &refusal)) {
                for (size_t k = 0; k < piece.quantity; ++k)
                    compare(piece.first + k, words[k]);
                answered(piece.quantity);
                return true;
            }
            ++outcome_.blocks_refused;
            if (refusal.exception && !stopped_) {
                refused(piece.quantity);
                if (length_.trying == 1) {
                    single_only_ = true;
                    outcome_.went_single = true;
                }
                return false;
            }
        }
        for (size_t k = 0; k < piece.quantity && !stopped_; ++k)
            if (exchange(uint16_t(piece.address + k), 1, words))
                compare(piece.first + k, words.front());
        return true;
    }

    // The drive answered a read this long: try halfway to the shortest refused one next.
    void answered(int quantity)
    {
        length_.known = std::max(length_.known, quantity);
        if (quantity == length_.trying)
            length_.trying = std::min(125, (length_.known + length_.refused) / 2);
    }
    // The drive refused a read this long: try halfway to the longest answered one next.
    void refused(int quantity)
    {
        length_.refused = std::min(length_.refused, quantity);
        length_.known = std::min(length_.known, length_.refused - 1);
        length_.trying = std::max(1, (length_.known + length_.refused) / 2);
    }

    ModbusConnection& link_;
    const uint8_t slave_;
    std::span<const Taken> taken_;
    const CheckOptions& options_;
    CheckOutcome outcome_;
    bool single_only_ = false;
    bool stopped_ = false;
    ReadLength length_;
};

} // namespace

CheckOutcome check(ModbusConnection& link, uint8_t slave, std::span<const Taken> taken,
                   std::span<const CheckRead> reads, const CheckOptions& options)
{
    return Checker(link, slave, taken, options).run(reads);
}

} // namespace value_proof
