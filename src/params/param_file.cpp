/*
 * Writes parameter values to text files and reads them back, matching lines to rows by the address
 * key from param_key. Saving builds the whole text first and then replaces the target in one step.
 * Loading runs through read_file_bytes, which bounds the size, then read_param_entries, which
 * sorts lines into values and unusable ones, and then apply_param_entries, which changes rows.
 * read_param_file stops before that last step, so its callers can inspect or compare a file
 * without touching the catalogue.
 */
#include "params/param_file.h"

#include "base/diag.h"
#include "params/row_values.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unordered_set>

// Files are matched on this exact text, so upper-case hex digits and the four-digit padding
// matter: "0xf00a" would not find the row whose key is "0xF00A".
std::string param_key(const ZOLT_code& row)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", unsigned(parameter_address(row)));
    return buf;
}

namespace {

// Lowest 32-bit number that is a negative 16-bit value sign-extended (-32768).
constexpr uint32_t kNegativeSixteenBits = 0xFFFF8000u;

// Digits only, at least one, value below 2^32.
std::optional<uint32_t> unsigned_decimal(std::string_view text)
{
    // Signs, spaces and an empty value all give none, so "=-5" and "= 5" are unusable lines.
    if (text.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // The range is checked after each digit, so the 64-bit total stays far from overflow
        // however long the digit string is.
        value = value * 10 + uint64_t(c - '0');
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return uint32_t(value);
}

} // namespace

std::string param_file_text(std::span<const ZOLT_code> rows, std::string_view model)
{
    std::string text = "model=" + std::string(model.empty() ? std::string_view("ARVO") : model) + "\r\n";
    for (const ZOLT_code& row : rows) {
        if (row.FirstMenu || !row.CurrentValueValid)
            continue;
        char line[32];
        std::snprintf(line, sizeof line, "0x%04X=%d\r\n", unsigned(parameter_address(row)), int(row.CurrentValue));
        text += line;
    }
    return text;
}

namespace {

// A line between two CR LF that holds LF line ends: each of its LF-ended lines is counted (the
// model line at the start of the file excepted) and its key kept; none is read.
void count_lf_ended_lines(std::string_view line, size_t line_number, ParamEntries& entries)
{
    // Counts only non-empty pieces: "0xF00A=1", LF, LF, "0xF00B=2" adds two lines and two keys.
    // The keys let rows_with_keys mark the rows whose entries were lost.
    size_t counted = 0;
    size_t start = 0;
    while (start <= line.size()) {
        size_t end = line.find('\n', start);
        if (end == std::string_view::npos)
            end = line.size();
        const std::string_view piece = line.substr(start, end - start);
        const bool model_line = line_number == 1 && start == 0 && piece.starts_with("model=");
        if (!piece.empty() && !model_line) {
            ++counted;
            if (const size_t eq = piece.find('='); eq != std::string_view::npos)
                entries.unusable_keys.emplace_back(piece.substr(0, eq));
        }
        start = end + 1;
    }
    entries.unusable_lines += counted;
    entries.lf_ended_lines += counted;
    if (counted)
        Log("Open File: line", line_number, "holds", counted,
            "lines ended by LF alone; parameter file lines end with CR LF, so none of them was loaded");
}

} // namespace

ParamEntries read_param_entries(std::string_view text)
{
    ParamEntries entries;
    size_t start = 0;
    size_t line_number = 0;
    while (start <= text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // Steps over the CR LF. When no line end was found, this puts start beyond the text and so
        // ends the loop after this line.
        start = end + 2;
        ++line_number;
        // Text that ends with CR LF leaves one empty piece behind it, which must not count as
        // unusable. A blank line further up does not meet this test and is counted, without a key.
        if (line.empty() && start > text.size())
            break;  // after the last line end
        if (line.find('\n') != std::string_view::npos) {
            count_lf_ended_lines(line, line_number, entries);
            continue;
        }
        const size_t eq = line.find('=');
        // A second "=" makes the line unusable: "0xF00A=1=2" gives no value, and its key is kept
        // as "0xF00A".
        const bool one_equals = eq != std::string_view::npos && line.find('=', eq + 1) == std::string_view::npos;
        const std::optional<uint32_t> value = one_equals ? unsigned_decimal(line.substr(eq + 1)) : std::nullopt;
        const auto unusable = [&] {
            ++entries.unusable_lines;
            if (eq != std::string_view::npos)
                entries.unusable_keys.emplace_back(line.substr(0, eq));
        };
        if (!value) {
            if (line_number == 1 && line.starts_with("model="))
                entries.model = std::string(line.substr(eq + 1));
            else
                unusable();
            continue;
        }
        // Taking the low 16 bits would turn 70000 into 4464, so the gap between the two ranges is
        // refused. 4294967295 lies in the upper range and becomes 65535, the register form of -1.
        if (*value > 0xFFFF && *value < kNegativeSixteenBits) {
            Log("Open File: line", line_number, std::string(line),
                "ignored: the value is no 16-bit register value (0..65535)");
            unusable();
            continue;
        }
        // A repeated key overwrites its earlier value here, while entry_lines keeps both
        // occurrences with their line numbers.
        entries.values[std::string(line.substr(0, eq))] = uint16_t(*value & 0xFFFF);
        entries.entry_lines.push_back({line_number, std::string(line.substr(0, eq)), uint16_t(*value & 0xFFFF)});
    }
    return entries;
}

std::unordered_map<std::string, uint16_t> parse_param_entries(std::string_view text)
{
    return read_param_entries(text).values;
}

// Walks the rows, not the entries, so the result counts rows: an entry whose key fits no row is
// passed over, and rows sharing an address would each take the value and each be counted.
size_t apply_param_entries(std::span<ZOLT_code> rows, const std::unordered_map<std::string, uint16_t>& entries)
{
    size_t loaded = 0;
    for (ZOLT_code& row : rows) {
        if (row.FirstMenu)
            continue;
        auto it = entries.find(param_key(row));
        if (it == entries.end())
            continue;
        row_values::loaded_from_file(row, it->second);
        ++loaded;
    }
    return loaded;
}

bool save_param_file(const QString& path, std::span<const ZOLT_code> rows, std::string_view model, QString* failure)
{
    const std::string text = param_file_text(rows, model);
    QSaveFile file(path);
    // Unbuffered, so that a failing write is seen here and not lost in the buffer's flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        Log("Save", path, "cannot be opened:", file.errorString());
        if (failure)
            *failure = file.errorString();
        return false;
    }
    // Cleared so that a non-zero value after the write comes from that call and not from something
    // earlier.
    errno = 0;
    const qint64 written = file.write(text.data(), qint64(text.size()));
    const int write_errno = errno;
    const bool complete = written == qint64(text.size()) && file.flush();
    QString error;
    // A short write counts as failure too. cancelWriting drops the temporary file, and commit,
    // which puts it in place of path, is reached only when all bytes were written and flushed.
    if (!complete) {
        error = write_errno ? QString::fromLocal8Bit(std::strerror(write_errno)) : file.errorString();
        file.cancelWriting();
    } else if (!file.commit()) {
        error = file.errorString();
    }
    // An empty error text is the sign of success, and it is also what failure receives then.
    const bool committed = error.isEmpty();
    Log("Save", path, "wrote", int64_t(std::max<qint64>(written, 0)), "bytes, error:",
        committed ? QString("none") : error + " (the previous file is unchanged)");
    if (failure)
        *failure = error;
    return committed;
}

namespace {

// Reads at most kParamFileReadLimit bytes of path, without the line the limit cuts; fills
// result.error or result.too_long and logs, with verb in front. None when nothing could be read.
std::optional<QByteArray> read_file_bytes(const QString& path, const char* verb, ParamFileLoad& result)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        Log(verb, path, "cannot be opened:", result.error);
        return std::nullopt;
    }
    // One byte more than the limit tells whether the file goes on past it.
    QByteArray bytes = file.read(kParamFileReadLimit + 1);
    // An empty file raises no device error, so it gets the text "EOF"; without one, callers
    // testing error for emptiness would take the failed read for a success.
    if (bytes.isEmpty()) {
        result.error = file.error() == QFileDevice::NoError ? QString("EOF") : file.errorString();
        Log(verb, path, "read error:", result.error);
        return std::nullopt;
    }
    if (bytes.size() > kParamFileReadLimit) {
        // The line the limit cuts would load a wrong value ("0xF00B=1234" cut to "0xF00B=1"):
        // read only up to the last complete line.
        result.too_long = true;
        // Drops the probe byte, then everything behind the last CR LF. If the limit falls between
        // CR and LF, that line goes as well; with no CR LF at all nothing is left, and the load
        // succeeds with zero values.
        bytes.truncate(kParamFileReadLimit);
        const qsizetype last_end = bytes.lastIndexOf("\r\n");
        bytes.truncate(last_end < 0 ? 0 : last_end + 2);
        Log(verb, path, "is longer than", int64_t(kParamFileReadLimit),
            "bytes: only its complete lines within the limit were read");
    }
    return bytes;
}

} // namespace

bool load_param_file(const QString& path, std::span<ZOLT_code> rows, ParamFileLoad* report)
{
    ParamFileLoad result;
    // Every exit passes through here, so a given report is filled on failure as well as on
    // success.
    auto finish = [&](bool ok) {
        if (report)
            *report = result;
        return ok;
    };
    const std::optional<QByteArray> bytes = read_file_bytes(path, "Open File", result);
    if (!bytes)
        return finish(false);
    const ParamEntries entries = read_param_entries(std::string_view(bytes->constData(), size_t(bytes->size())));
    result.loaded = apply_param_entries(rows, entries.values);
    // Adds the distinct keys that matched no row to the unusable lines: 3 unusable lines, 10 keys
    // and 8 loaded rows give 5. The min keeps the unsigned subtraction from wrapping when rows
    // sharing an address make loaded exceed the number of keys.
    result.not_loaded = entries.unusable_lines + (entries.values.size() - std::min(entries.values.size(), result.loaded));
    result.lf_ended = entries.lf_ended_lines;
    result.model = entries.model;
    Log("Open File", path, "loaded", result.loaded, "values");
    return finish(true);
}

std::optional<ParamEntries> read_param_file(const QString& path, const char* verb, bool* too_long)
{
    ParamFileLoad result;
    const std::optional<QByteArray> bytes = read_file_bytes(path, verb, result);
    // Set before the failure check, so the caller's flag has a defined value even when none is
    // returned.
    if (too_long)
        *too_long = result.too_long;
    if (!bytes)
        return std::nullopt;
    return read_param_entries(std::string_view(bytes->constData(), size_t(bytes->size())));
}

std::optional<std::unordered_map<std::string, uint16_t>> read_param_file_entries(const QString& path, const char* verb)
{
    auto entries = read_param_file(path, verb);
    if (!entries)
        return std::nullopt;
    return std::move(entries->values);
}

std::vector<bool> rows_with_keys(std::span<const ZOLT_code> rows, std::span<const std::string> keys)
{
    std::vector<bool> marked(rows.size());
    if (keys.empty())
        return marked;
    const std::unordered_set<std::string> wanted(keys.begin(), keys.end());
    // The result has one flag per row, header rows included as false, so it can serve as
    // diff_values' not_compared.
    for (size_t i = 0; i < rows.size(); ++i)
        marked[i] = !rows[i].FirstMenu && wanted.contains(param_key(rows[i]));
    return marked;
}

// Looks keys up as apply_param_entries does but leaves the rows alone; the result has the shape of
// RowValues and can be one side of diff_values.
std::vector<std::optional<uint16_t>> entry_values(std::span<const ZOLT_code> rows,
                                                  const std::unordered_map<std::string, uint16_t>& entries)
{
    std::vector<std::optional<uint16_t>> values(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].FirstMenu)
            continue;
        if (auto it = entries.find(param_key(rows[i])); it != entries.end())
            values[i] = it->second;
    }
    return values;
}
