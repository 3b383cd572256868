// DownLoad: reads every parameter row from the drive in stretches whose answers are proven to
// belong to their requests before the stretch counts (see download_parameters in transfers.h).
#include "params/transfers.h"

#include "app/diag.h"
#include "catalog/parameter_code.h"
#include "link/modbus.h"
#include "catalog/register_map.h"
#include "params/transfer_plan.h"
#include "params/transfer_steps.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

using namespace transfer_steps;

namespace {

using clock = std::chrono::steady_clock;

// A stretch of rows lasts at least this long, and long enough that the wait proving it costs
// at most a fiftieth of the transfer's time.
constexpr auto kShortestStretch = std::chrono::seconds(1);
constexpr int kStretchPerProofWait = 50;

// The read that proves a stretch: a quantity that no read of the plan uses (nor the status
// poller's quantity-1 reads), at the start of a run of consecutive parameter addresses that long,
// so that the drive has every register it asks for.
std::optional<ModbusConnection::ProofRead> proof_read_for(std::span<const ZOLT_code> rows,
                                                          std::span<const ReadBlock> blocks)
{
    std::vector<bool> used(kMaxBlockSize + 2, false);
    used[1] = true;
    for (const ReadBlock& block : blocks)
        used[std::min<size_t>(block.quantity(), used.size() - 1)] = true;
    const auto unused = std::find(used.begin() + 2, used.end() - 1, false);
    if (unused == used.end() - 1)
        return std::nullopt;
    const uint16_t quantity = uint16_t(unused - used.begin());
    uint16_t run = 0, start = 0, last = 0;
    for (const ZOLT_code& row : rows) {
        if (row.FirstMenu)
            continue;
        const uint16_t address = parameter_address(row);
        run = (run > 0 && address == uint16_t(last + 1)) ? uint16_t(run + 1) : 1;
        if (run == 1)
            start = address;
        last = address;
        if (run == quantity)
            return ModbusConnection::ProofRead {start, quantity};
    }
    return std::nullopt;
}

class Download {
public:
    Download(std::span<ZOLT_code> rows, ModbusConnection& link, uint8_t slave, const TransferControl& control,
             int block_size)
        : rows_(rows), link_(link), slave_(slave), control_(control), blocks_(plan_reads(rows, block_size)),
          state_(rows.size(), RowState::NotReached), without_answer_(rows.size(), false),
          proof_read_(proof_read_for(rows, blocks_))
    {
    }

    TransferSummary run()
    {
        summary_.total = download_total(rows_);
        read_all();
        read_again_rows_without_answer();
        finish();
        return summary_;
    }

private:
    enum class RowState : uint8_t { NotReached, Read, Failed };
    // A row as it was before the current stretch touched it.
    struct Saved {
        size_t index;
        uint16_t value;
        bool valid;
        uint16_t drive_value;
        bool drive_known;
        bool read_failed;
        RowState state;
    };
    // The stretch of blocks being read: from `first`, proven by the line's history since `mark`.
    struct Stretch {
        size_t first = 0;
        uint64_t mark = 0;
        std::vector<Saved> saved;
        clock::time_point started;
        clock::duration shortest {};  // how long the stretch lasts at least
    };

    bool stopping() const { return stopped_ || summary_.cancelled; }

    void read_all()
    {
        size_t next = 0;
        while (next < blocks_.size() && !stopping())
            next = read_stretch(next);
    }

    // A row whose read got no answer at all (a drive busy for a moment) is read once more at the
    // end, one register at a time.
    void read_again_rows_without_answer()
    {
        std::vector<ReadBlock> again;
        for (size_t i = 0; i < rows_.size(); ++i)
            if (without_answer_[i])
                again.push_back(ReadBlock {parameter_address(rows_[i].GroupAddr, rows_[i].SerialAddr), {i}});
        if (again.empty() || stopping())
            return;
        Log(std::to_string(again.size()) + " rows got no answer: read again");
        blocks_ = std::move(again);
        read_all();
    }

    // Reads blocks from `first` on until the stretch is long enough, proves their answers and
    // reads them again when that fails. Returns the block to go on with.
    size_t read_stretch(size_t first)
    {
        begin(first);
        size_t end = blocks_.size();  // fixed by the first attempt
        for (int attempt = 0;; ++attempt) {
            size_t b = stretch_.first;
            while (b < end && !stopping() && !(attempt == 0 && stretch_long_enough(b)))
                read_block(b++);
            if (attempt == 0)
                end = b;
            if (proven())
                return end;
            undo();
            if (stopping() || attempt + 1 >= kProofAttempts) {
                give_up(b);
                return end;
            }
            Log(rows_range(stretch_.first, end), "answers not proven (bytes nobody asked for, or a late answer, on "
                                                 "the line): read again");
            begin(stretch_.first);
        }
    }

    bool proven()
    {
        const bool took_any = std::any_of(stretch_.saved.begin(), stretch_.saved.end(),
                                          [&](const Saved& saved) { return state_[saved.index] == RowState::Read; });
        if (!took_any)
            return true;  // nothing was taken since the stretch began: nothing to prove
        const ModbusConnection::Proof proof = link_.answers_proven_since(stretch_.mark, slave_, proof_read_);
        if (!proof.read_usable)
            proof_read_.reset();
        return proof.proven;
    }

    void begin(size_t first)
    {
        stretch_.first = first;
        stretch_.mark = link_.line_mark();
        stretch_.saved.clear();
        stretch_.started = clock::now();
        stretch_.shortest = std::max<clock::duration>(kShortestStretch,
                                                      kStretchPerProofWait * link_.owed_answer_window());
    }

    bool stretch_long_enough(size_t b) const
    {
        return b > stretch_.first && clock::now() - stretch_.started >= stretch_.shortest;
    }

    // The rows of the current stretch go back to the state they had before it.
    void undo()
    {
        for (auto it = stretch_.saved.rbegin(); it != stretch_.saved.rend(); ++it) {
            ZOLT_code& row = rows_[it->index];
            row.CurrentValue = it->value;
            row.CurrentValueValid = it->valid;
            row.DriveValue = it->drive_value;
            row.DriveValueKnown = it->drive_known;
            row.ReadFailed = it->read_failed;
            state_[it->index] = it->state;
        }
    }

    // The rows the current stretch had read could not be proven: they count as failed.
    void give_up(size_t reached)
    {
        size_t unproven = 0;
        for (const Saved& saved : stretch_.saved) {
            if (state_[saved.index] == RowState::Failed)
                continue;
            state_[saved.index] = RowState::Failed;
            rows_[saved.index].ReadFailed = true;
            ++unproven;
        }
        summary_.unproven += unproven;
        if (unproven == 0 || stopping())
            return;
        stopped_ = true;
        const ZOLT_code& first = rows_[blocks_[stretch_.first].rows.front()];
        summary_.stopped_at = parameter_code(first.GroupAddr, first.SerialAddr);
        summary_.stop_reason = "answers could not be matched to their requests from " + summary_.stopped_at;
        Log(rows_range(stretch_.first, reached), "answers still not proven: the transfer stops");
    }

    std::string rows_range(size_t first_block, size_t end_block) const
    {
        const ZOLT_code& first = rows_[blocks_[first_block].rows.front()];
        const ZOLT_code& last = rows_[blocks_[std::max(end_block, first_block + 1) - 1].rows.back()];
        return parameter_code(first.GroupAddr, first.SerialAddr) + " to " +
               parameter_code(last.GroupAddr, last.SerialAddr) + ":";
    }

    void save(size_t index)
    {
        const ZOLT_code& row = rows_[index];
        stretch_.saved.push_back(Saved {index, row.CurrentValue, row.CurrentValueValid, row.DriveValue,
                                        row.DriveValueKnown, row.ReadFailed, state_[index]});
    }

    // Stores a word the drive answered for a row and logs it.
    void take(size_t index, uint16_t value)
    {
        save(index);
        ZOLT_code& row = rows_[index];
        Log(row_prefix(row) + (is_password_row(row) ? std::string() : std::to_string(value)));
        row.CurrentValue = value;
        row.CurrentValueValid = true;
        row.ReadFailed = false;
        row.DriveValue = value;
        row.DriveValueKnown = true;
        state_[index] = RowState::Read;
        without_answer_[index] = false;
    }

    void fail(size_t index, const ModbusError& error)
    {
        save(index);
        without_answer_[index] = error.no_answer;
        Log(row_prefix(rows_[index]) + "\t" + error.message());
        rows_[index].ReadFailed = true;
        state_[index] = RowState::Failed;
    }

    bool announce()
    {
        if (cancelled(control_)) {
            summary_.cancelled = true;
            return false;
        }
        report(control_, reached(), summary_.total);
        return true;
    }

    void read_block(size_t b)
    {
        const ReadBlock& block = blocks_[b];
        if (!announce())
            return;
        if (block.quantity() > 1 && !single_only_) {
            const ReadResult answer = exchange(b, block.address, block.quantity());
            if (answer.ok()) {
                for (size_t k = 0; k < block.rows.size(); ++k)
                    take(block.rows[k], answer.values[k]);
                refused_in_a_row_ = 0;
                return;
            }
            ++summary_.blocks_refused;
            Log(row_prefix(rows_[block.rows.front()]) + "\tread of " + std::to_string(block.quantity()) +
                " registers refused (" + answer.error->message() + "), reading them one by one");
            if (stopping())
                return;
            if (++refused_in_a_row_ >= kRefusedBlocksLimit && !single_only_) {
                single_only_ = true;
                summary_.blocks_abandoned = true;
                Log("The drive refused " + std::to_string(kRefusedBlocksLimit) +
                    " block reads in a row: the rest is read one register at a time");
            }
        }
        for (size_t k = 0; k < block.rows.size() && !stopping(); ++k) {
            if (k > 0 && !announce())
                return;
            const size_t index = block.rows[k];
            const ZOLT_code& row = rows_[index];
            const ReadResult answer = exchange(b, parameter_address(row.GroupAddr, row.SerialAddr), 1);
            if (answer.ok())
                take(index, answer.values.front());
            else
                fail(index, *answer.error);
        }
    }

    // One read on the line with its bookkeeping: the dead-drive count, and a request that got no
    // answer at all while nothing else had happened on the line since the stretch began, which
    // proves the answers taken before it (nothing was owed, so none of them was shifted).
    ReadResult exchange(size_t b, uint16_t address, uint16_t quantity)
    {
        ReadResult answer = link_.read_registers(slave_, address, quantity);
        ++summary_.requests;
        if (answer.ok()) {
            watch_.answered();
            return answer;
        }
        if (answer.error->no_answer && answer.mark_at_send == stretch_.mark) {
            // The rows read so far keep their values whatever comes; a stretch read again still
            // starts at its first block, so that the rows without an answer get another chance.
            stretch_.saved.clear();
            stretch_.mark = link_.line_mark();
        }
        if (watch_.failed(blocks_[b].rows.front(), *answer.error)) {
            watch_.stop(summary_, rows_);
            stopped_ = true;
        }
        return answer;
    }

    size_t reached() const
    {
        return size_t(std::count_if(state_.begin(), state_.end(), [](RowState s) { return s != RowState::NotReached; }));
    }

    void finish()
    {
        summary_.sent = reached();
        for (size_t i = 0; i < state_.size(); ++i)
            if (state_[i] == RowState::Failed)
                mark_failed(summary_, i);
        report(control_, summary_.sent, summary_.total);
    }

    std::span<ZOLT_code> rows_;
    ModbusConnection& link_;
    const uint8_t slave_;
    const TransferControl& control_;
    std::vector<ReadBlock> blocks_;
    std::vector<RowState> state_;
    std::vector<bool> without_answer_;  // the row's last read got no answer at all
    TransferSummary summary_;
    DeadDriveWatch watch_;
    Stretch stretch_;
    int refused_in_a_row_ = 0;
    bool single_only_ = false;
    bool stopped_ = false;
    std::optional<ModbusConnection::ProofRead> proof_read_;
};

} // namespace

size_t download_total(std::span<const ZOLT_code> rows)
{
    return size_t(std::count_if(rows.begin(), rows.end(), [](const ZOLT_code& r) { return !r.FirstMenu; }));
}

TransferSummary download_parameters(std::span<ZOLT_code> rows, ModbusConnection* link, uint8_t slave,
                                    const TransferControl& control, int block_size)
{
    if (!link) {
        TransferSummary summary;
        summary.total = download_total(rows);
        summary.no_connection = true;
        return summary;
    }
    return Download(rows, *link, slave, control, block_size).run();
}
