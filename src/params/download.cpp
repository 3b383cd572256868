// DownLoad: reads every parameter row from the drive and keeps a word only when a second read
// gives the same (see link/value_proof.h and download_parameters in transfers.h).
#include "params/transfers.h"

#include "base/diag.h"
#include "catalog/parameter_code.h"
#include "link/modbus_connection.h"
#include "link/value_proof.h"
#include "catalog/register_map.h"
#include "params/row_values.h"
#include "params/transfer_plan.h"
#include "params/transfer_steps.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

using namespace transfer_steps;

namespace {

// Values are proven in chunks: once this many rows were taken since the last check (and their
// run of consecutive addresses ends), they are checked before the DownLoad goes on, so that a
// drive that stops answering costs at most the rows of one chunk.
constexpr size_t kChunkRows = 64;

class Download {
public:
    Download(std::span<ZOLT_code> rows, ModbusConnection& link, uint8_t slave, const TransferControl& control,
             int block_size)
        : rows_(rows), link_(link), slave_(slave), control_(control), blocks_(plan_reads(rows, block_size)),
          state_(rows.size(), RowState::NotReached), without_fitting_answer_(rows.size(), false)
    {
    }

    TransferSummary run()
    {
        summary_.total = download_total(rows_);
        read_all();
        read_again_rows_without_fitting_answer();
        prove_taken();
        finish();
        return summary_;
    }

private:
    enum class RowState : uint8_t { NotReached, Read, Failed };

    bool stopping() const { return stopped_ || summary_.cancelled; }

    void read_all()
    {
        for (size_t b = 0; b < blocks_.size() && !stopping(); ++b) {
            read_block(b);
            // A chunk ends where a run of consecutive addresses does, so that its proof reads
            // whole runs.
            const bool run_goes_on = b + 1 < blocks_.size() && !taken_.empty() &&
                                     blocks_[b + 1].address == uint16_t(parameter_address(rows_[taken_.back()]) + 1);
            if (taken_.size() >= kChunkRows && !run_goes_on)
                prove_taken();
        }
    }

    // A row whose read got no answer that fits it (a drive busy for a moment, a stray answer that
    // was refused) is read once more at the end, one register at a time. A refusal by the drive
    // (an exception) is its answer and is not asked again.
    void read_again_rows_without_fitting_answer()
    {
        std::vector<ReadBlock> again;
        for (size_t i = 0; i < rows_.size(); ++i)
            if (without_fitting_answer_[i])
                again.push_back(ReadBlock {parameter_address(rows_[i].GroupAddr, rows_[i].SerialAddr), {i}});
        if (again.empty() || stopping())
            return;
        Log(std::to_string(again.size()) + " rows got no answer that fits: read again");
        prove_taken();
        blocks_ = std::move(again);
        reading_again_ = true;
        read_all();
    }

    // Every row taken since the last proof is read a second time (value_proof::plan_checks and
    // value_proof::check); a row whose two words differ is read again on its own and
    // checked again, up to kProofAttempts rounds. Rows still not proven get back the state they
    // had before this DownLoad and fail.
    void prove_taken()
    {
        if (taken_.empty())
            return;
        std::vector<size_t> chunk = std::move(taken_);
        taken_.clear();
        if (link_.answers_carry_proof())
            return;  // every answer carried its request's transaction id
        std::vector<value_proof::Taken> taken;
        for (size_t index : chunk)
            taken.push_back({parameter_address(rows_[index]), rows_[index].DriveValue});
        const std::vector<value_proof::CheckRead> reads = value_proof::plan_checks(taken, kMaxBlockSize);
        std::vector<bool> proven(chunk.size(), false);
        for (int round = 0; round < kProofAttempts; ++round) {
            std::vector<value_proof::CheckRead> due;
            for (const value_proof::CheckRead& read : reads)
                for (size_t k = read.first; k < read.first + read.quantity; ++k)
                    if (!proven[k]) {
                        due.push_back(read);
                        break;
                    }
            if (due.empty())
                break;
            const value_proof::CheckOutcome outcome = value_proof::check(link_, slave_, taken, due, check_options(chunk));
            summary_.requests += outcome.requests;
            if (outcome.went_single)
                single_only_ = true;
            read_length_ = outcome.length;
            std::vector<size_t> differed;
            for (size_t k = 0; k < chunk.size(); ++k) {
                if (outcome.verdicts[k] == value_proof::Verdict::Agreed)
                    proven[k] = true;
                else if (outcome.verdicts[k] == value_proof::Verdict::Differed)
                    differed.push_back(k);
            }
            if (stopped_ || round + 1 >= kProofAttempts)
                break;
            if (!differed.empty())
                read_differed_again(chunk, taken, differed);
        }
        unprove(chunk, proven);
    }

    value_proof::CheckOptions check_options(const std::vector<size_t>& chunk)
    {
        value_proof::CheckOptions options;
        options.length = read_length_;
        options.single_only = single_only_;
        options.exchanged = [this, &chunk](uint16_t address, const ModbusError* error) {
            if (!error) {
                watch_.answered();
                return true;
            }
            if (stopped_)
                return false;  // the drive had stopped answering already: one try is enough
            const auto at = std::find_if(chunk.begin(), chunk.end(), [&](size_t index) {
                return parameter_address(rows_[index].GroupAddr, rows_[index].SerialAddr) == address;
            });
            if (watch_.failed(at != chunk.end() ? *at : chunk.front(), *error)) {
                watch_.stop(summary_, rows_);
                stopped_ = true;
                return false;
            }
            return true;
        };
        return options;
    }

    // Rows whose check gave another word are read again one register at a time; the new word is
    // what the next check round compares with.
    void read_differed_again(const std::vector<size_t>& chunk, std::vector<value_proof::Taken>& taken,
                             const std::vector<size_t>& differed)
    {
        const ZOLT_code& first = rows_[chunk[differed.front()]];
        Log(parameter_code(first.GroupAddr, first.SerialAddr) + ": " + std::to_string(differed.size()) +
            (differed.size() == 1 ? " value" : " values") +
            " differed when read a second time (a late or stray answer on the line): read again");
        for (size_t k : differed) {
            if (stopping())
                return;
            const size_t index = chunk[k];
            const uint16_t address = taken[k].address;
            const ReadResult answer = exchange(index, address, 1);
            if (!answer.ok())
                continue;
            taken[k].value = answer.values.front();
            row_values::read_from_drive(rows_[index], answer.values.front());
        }
    }

    // Rows that could not be proven get back the state they had before this DownLoad and fail.
    void unprove(const std::vector<size_t>& chunk, const std::vector<bool>& proven)
    {
        size_t unproven = 0;
        for (size_t k = 0; k < chunk.size(); ++k) {
            if (proven[k])
                continue;
            const size_t index = chunk[k];
            if (const auto before = saved_.find(index); before != saved_.end())
                row_values::read_unproven(rows_[index], before->second);
            else
                row_values::read_failed(rows_[index]);
            state_[index] = RowState::Failed;
            ++unproven;
        }
        if (unproven == 0)
            return;
        summary_.unproven += unproven;
        Log(std::to_string(unproven) + " rows not kept: their values could not be proven by a second read");
    }

    // Keeps the row's state as this DownLoad found it, before its first touch.
    void save(size_t index)
    {
        saved_.try_emplace(index, row_values::before_download(rows_[index]));
    }

    // Stores a word the drive answered for a row, logs it, and lists the row for the next proof.
    void take(size_t index, uint16_t value)
    {
        save(index);
        const ZOLT_code& row = rows_[index];
        Log(row_prefix(row) + (is_password_row(row) ? std::string() : std::to_string(value)));
        row_values::read_from_drive(rows_[index], value);
        if (std::find(taken_.begin(), taken_.end(), index) == taken_.end())
            taken_.push_back(index);
        state_[index] = RowState::Read;
        without_fitting_answer_[index] = false;
    }

    void fail(size_t index, const ModbusError& error)
    {
        save(index);
        without_fitting_answer_[index] = !error.exception && !reading_again_;
        Log(row_prefix(rows_[index]) + "\t" + error.message());
        row_values::read_failed(rows_[index]);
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
            const ReadResult answer = exchange(block.rows.front(), block.address, block.quantity());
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
            const uint16_t address = parameter_address(row.GroupAddr, row.SerialAddr);
            const ReadResult answer = exchange(index, address, 1);
            if (answer.ok())
                take(index, answer.values.front());
            else
                fail(index, *answer.error);
        }
    }

    // One read on the line with the dead-drive count.
    ReadResult exchange(size_t row, uint16_t address, uint16_t quantity)
    {
        ReadResult answer = link_.read_registers(slave_, address, quantity);
        ++summary_.requests;
        if (answer.ok()) {
            watch_.answered();
            return answer;
        }
        if (watch_.failed(row, *answer.error)) {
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
    std::vector<bool> without_fitting_answer_;  // the row's read got no fitting answer: read it again at the end
    std::vector<size_t> taken_;                   // rows taken since the last proof, in the order read
    std::map<size_t, row_values::Before> saved_;
    TransferSummary summary_;
    DeadDriveWatch watch_;
    int refused_in_a_row_ = 0;
    bool single_only_ = false;
    bool stopped_ = false;
    bool reading_again_ = false;
    value_proof::ReadLength read_length_;  // what the checks learned of the longest read the drive takes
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
