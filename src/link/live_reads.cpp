#include "link/live_reads.h"

#include "catalog/ZOLT_data.h"
#include "catalog/register_map.h"

#include <algorithm>
#include <set>

LiveReads::LiveReads(std::span<const uint16_t> wanted, std::span<const uint16_t> readable, int max_quantity,
                     bool single)
    : wanted_(wanted.begin(), wanted.end()), readable_(readable.begin(), readable.end()),
      max_quantity_(std::clamp(max_quantity, 1, 125))
{
    readable_.insert(readable_.end(), wanted_.begin(), wanted_.end());
    std::sort(readable_.begin(), readable_.end());
    readable_.erase(std::unique(readable_.begin(), readable_.end()), readable_.end());
    plan(!single);
}

void LiveReads::plan(bool spanning)
{
    spanning_ = spanning;
    auto readable = [&](uint32_t address) {
        return address <= 0xFFFF && std::binary_search(readable_.begin(), readable_.end(), uint16_t(address));
    };
    std::vector<uint16_t> targets = wanted_;
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());

    requests_.clear();
    for (uint16_t address : targets) {
        if (spanning && !requests_.empty()) {
            Request& last = requests_.back();
            const uint32_t length = uint32_t(address) - last.address + 1;
            bool joinable = length <= uint32_t(max_quantity_);
            for (uint32_t a = uint32_t(last.address) + last.quantity; joinable && a < address; ++a)
                joinable = readable(a);
            if (joinable) {
                last.quantity = uint16_t(length);
                continue;
            }
        }
        requests_.push_back({address, 1, false});
    }

    // Lengths of their own: a request may grow over the readable registers right behind it (up
    // to the next request). Requests with the least room choose first, each the shortest length
    // no other request has; one left without a free length keeps its own and is alike another.
    std::vector<uint16_t> longest(requests_.size());
    for (size_t i = 0; i < requests_.size(); ++i) {
        const Request& r = requests_[i];
        const uint32_t limit = i + 1 < requests_.size() ? requests_[i + 1].address : 0x10000;
        uint32_t end = uint32_t(r.address) + r.quantity;
        while (spanning && end < limit && end - r.address < uint32_t(max_quantity_) && readable(end))
            ++end;
        longest[i] = uint16_t(end - r.address);
    }
    std::vector<size_t> order(requests_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return longest[x] < longest[y]; });
    std::set<uint16_t> used;
    std::multiset<uint16_t> lengths;
    for (size_t i : order) {
        Request& r = requests_[i];
        for (uint16_t length = r.quantity; length <= longest[i]; ++length)
            if (!used.count(length)) {
                r.quantity = length;
                break;
            }
        used.insert(r.quantity);
        lengths.insert(r.quantity);
    }
    for (Request& r : requests_)
        r.alike = lengths.count(r.quantity) > 1;
    previous_.assign(requests_.size(), std::nullopt);
}

void LiveReads::forget() { previous_.assign(requests_.size(), std::nullopt); }

void LiveReads::keep_words_of(const LiveReads& before)
{
    for (size_t i = 0; i < requests_.size(); ++i)
        for (size_t j = 0; j < before.requests_.size(); ++j)
            if (before.requests_[j].address == requests_[i].address &&
                before.requests_[j].quantity == requests_[i].quantity)
                previous_[i] = before.previous_[j];
}

LiveReads::Cycle LiveReads::read(ModbusConnection& link, uint8_t slave, size_t first, size_t last)
{
    if (spanning_ && link.counters().single_reads())
        plan(false);  // the drive refused a block to another reader on this connection
    Cycle cycle;
    cycle.values.assign(wanted_.size(), std::nullopt);
    cycle.errors.assign(wanted_.size(), std::nullopt);
    cycle.unproven.assign(wanted_.size(), false);
    const BlockOutcome blocks = read_requests(link, slave, first, last, cycle);
    if (blocks.answered && !blocks.silent)
        silent_blocks_ = 0;
    if (!blocks.exception && !blocks.silent)
        return cycle;

    if (blocks.exception) {
        // The drive answered and refused: one register a request from now on, these ones at once.
        link.counters().note_block_refused();
        plan(false);
        read_requests(link, slave, first, last, cycle, &blocks.refused);
        return cycle;
    }
    // No answer to a block: a drive that ignores block reads, or one that answers nothing at
    // all (then one more request finds it out). Its registers are asked one at a time now.
    const std::vector<Request> block_plan = requests_;
    auto block_words = previous_;
    plan(false);
    read_requests(link, slave, first, last, cycle, &blocks.refused, true);
    bool singles_answered = false;
    for (size_t j = 0; j < wanted_.size(); ++j)
        singles_answered = singles_answered || (blocks.refused[j] && (cycle.values[j] || cycle.unproven[j]));
    if (singles_answered && ++silent_blocks_ >= 2) {
        link.counters().note_block_refused();
        return cycle;
    }
    // Once may be a lost frame, and a silent drive refuses nothing: the blocks stay.
    requests_ = block_plan;
    previous_ = std::move(block_words);
    spanning_ = true;
    return cycle;
}

LiveReads::BlockOutcome LiveReads::read_requests(ModbusConnection& link, uint8_t slave, size_t first, size_t last,
                                                 Cycle& cycle, const std::vector<bool>* only, bool probe)
{
    BlockOutcome outcome;
    outcome.refused.assign(wanted_.size(), false);
    auto covers = [&](const Request& request, size_t j) {
        return wanted_[j] >= request.address && uint32_t(wanted_[j]) - request.address < request.quantity;
    };
    auto in_part = [&](const Request& request) {
        bool any = false;
        for (size_t j = 0; j < wanted_.size(); ++j) {
            if (!covers(request, j))
                continue;
            if (j < first)
                return false;
            any = any || (j < last && (!only || (*only)[j]));
        }
        return any;
    };
    bool any_answer = false;
    for (size_t i = 0; i < requests_.size(); ++i) {
        const Request& request = requests_[i];
        if (!in_part(request))
            continue;
        auto fitting = [&](const ReadResult& answer) { return answer.ok() && answer.values.size() == request.quantity; };
        ReadResult answer = link.read_registers(slave, request.address, request.quantity);
        bool fits = fitting(answer);
        std::optional<std::vector<uint16_t>> before = std::move(previous_[i]);
        previous_[i].reset();
        if (fits && request.alike && !before && !link.answers_carry_proof()) {
            // Nothing to compare with yet: the same request once more proves or disproves it now.
            before = answer.values;
            answer = link.read_registers(slave, request.address, request.quantity);
            fits = fitting(answer);
        }
        const bool refused = !fits && request.quantity > 1 && answer.error
            && (answer.error->exception || answer.error->no_answer);
        if (fits) {
            previous_[i] = answer.values;
            outcome.answered = outcome.answered || request.quantity > 1;
        } else if (refused) {
            outcome.exception = outcome.exception || answer.error->exception;
            outcome.silent = outcome.silent || !answer.error->exception;
        }
        any_answer = any_answer || fits || (answer.error && !answer.error->no_answer);
        for (size_t j = 0; j < wanted_.size(); ++j) {
            if (!covers(request, j))
                continue;
            const uint32_t offset = uint32_t(wanted_[j]) - request.address;
            if (!fits) {
                cycle.errors[j] = answer.error ? *answer.error : ModbusError {0, "empty answer"};
                outcome.refused[j] = refused;
                continue;
            }
            cycle.errors[j].reset();
            const uint16_t word = answer.values[offset];
            // A request of a length shared with another counts only when it repeats its last word.
            const bool proven = !request.alike || link.answers_carry_proof() || (before && (*before)[offset] == word);
            if (proven)
                cycle.values[j] = word;
            else
                cycle.unproven[j] = true;
        }
        if (probe && !any_answer && answer.error && answer.error->no_answer)
            break;  // nothing answers: one request was enough to tell
    }
    return outcome;
}

std::vector<uint16_t> readable_live_registers(const ZOLT_data& model)
{
    std::vector<uint16_t> readable {reg::RunStatus, reg::FaultCode, model.ZOLT_RUN_HZ};
    for (const ZOLT_display& entry : model.ZOLT_display)
        if (entry.Addr != 0)
            readable.push_back(entry.Addr);
    return readable;
}
