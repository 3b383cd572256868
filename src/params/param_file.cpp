#include "params/param_file.h"

#include "app/diag.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

std::string param_key(const ZOLT_code& row)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", unsigned(row_address(row)));
    return buf;
}

// Digits only, at least one, value below 2^32.
std::optional<uint32_t> unsigned_decimal(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + uint64_t(c - '0');
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return uint32_t(value);
}

} // namespace

std::string param_file_text(std::span<const ZOLT_code> rows)
{
    std::string text = "model=ARVO\r\n";
    for (const ZOLT_code& row : rows) {
        if (row.FirstMenu || !row.CurrentValueValid)
            continue;
        char line[32];
        std::snprintf(line, sizeof line, "0x%04X=%d\r\n", unsigned(row_address(row)), int(row.CurrentValue));
        text += line;
    }
    return text;
}

std::unordered_map<std::string, uint16_t> parse_param_entries(std::string_view text)
{
    std::unordered_map<std::string, uint16_t> entries;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const size_t eq = line.find('=');
        if (eq != std::string_view::npos && line.find('=', eq + 1) == std::string_view::npos) {
            if (auto value = unsigned_decimal(line.substr(eq + 1)))
                entries[std::string(line.substr(0, eq))] = uint16_t(*value & 0xFFFF);
        }
        start = end + 2;
    }
    return entries;
}

size_t apply_param_entries(std::span<ZOLT_code> rows, const std::unordered_map<std::string, uint16_t>& entries)
{
    size_t loaded = 0;
    for (ZOLT_code& row : rows) {
        if (row.FirstMenu)
            continue;
        auto it = entries.find(param_key(row));
        if (it == entries.end())
            continue;
        row.CurrentValue = it->second;
        row.CurrentValueValid = true;
        ++loaded;
    }
    return loaded;
}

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

bool save_param_file(const QString& path, std::span<const ZOLT_code> rows)
{
    const std::string text = param_file_text(rows);
    QSaveFile file(path);
    // Unbuffered, so that a failing write is seen here and not lost in the buffer's flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        Log("Save", path, "cannot be opened:", file.errorString());
        return false;
    }
    errno = 0;
    const qint64 written = file.write(text.data(), qint64(text.size()));
    const int write_errno = errno;
    const bool complete = written == qint64(text.size()) && file.flush();
    QString error;
    if (!complete) {
        error = write_errno ? QString::fromLocal8Bit(std::strerror(write_errno)) : file.errorString();
        file.cancelWriting();
    } else if (!file.commit()) {
        error = file.errorString();
    }
    const bool committed = error.isEmpty();
    Log("Save", path, "wrote", int64_t(std::max<qint64>(written, 0)), "bytes, error:",
        committed ? QString("none") : error + " (the previous file is unchanged)");
    return committed;
}

std::optional<std::unordered_map<std::string, uint16_t>> read_param_entries(const QString& path, const char* verb)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Log(verb, path, "cannot be opened:", file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.read(kParamFileReadLimit);
    if (bytes.isEmpty()) {
        Log(verb, path, "read error:", file.error() == QFileDevice::NoError ? QString("EOF") : file.errorString());
        return std::nullopt;
    }
    return parse_param_entries(std::string_view(bytes.constData(), size_t(bytes.size())));
}

bool load_param_file(const QString& path, std::span<ZOLT_code> rows)
{
    const auto entries = read_param_entries(path, "Open File");
    if (!entries)
        return false;
    const size_t loaded = apply_param_entries(rows, *entries);
    Log("Open File", path, "loaded", loaded, "values");
    return true;
}
