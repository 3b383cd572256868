// Diagnostics: trace lines on standard output, log lines on standard error.
//
//   Trace("ok");                          -> "ok"
//   Log("0x8000错误代码为：", code);       -> "2026/12/15 02:30:00 modbus.cpp:120: 0x8000错误代码为： 5"
//
// Operands are joined by single blanks. Strings print as they are, numbers in decimal,
// and any value with a message() member (an error) prints as its message text.
// Each line is written whole under one lock, so lines of two threads never interleave.
#pragma once

#include <QString>

#include <functional>
#include <mutex>
#include <source_location>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace diag {

enum class Stream { Trace, Log };

// Writes one finished line (without prefix for Trace, with the date/time/file prefix for Log).
void write_line(Stream stream, std::string_view text, const std::source_location& where);

// The log prefix "YYYY/MM/DD HH:MM:SS file.cpp:LINE: " for the given place, in local time.
std::string log_prefix(const std::source_location& where);

// While it lives, every log line this thread writes carries "[tag] " after its prefix: where
// several drives are read at once (a fleet backup), each line says which drive it is about.
class LogTag {
public:
    explicit LogTag(std::string tag);
    ~LogTag();
    LogTag(const LogTag&) = delete;
    LogTag& operator=(const LogTag&) = delete;

private:
    std::string previous_;
};

// Observes every line (operands only, no prefix) while it lives; for tests.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::vector<std::string> traces() const;
    std::vector<std::string> logs() const;
    bool has_log(std::string_view text) const;   // a log line equal to text
    size_t count_logs_containing(std::string_view part) const;

private:
    friend void write_line(Stream, std::string_view, const std::source_location&);
    void record(Stream stream, std::string_view text);
    mutable std::mutex mutex_;
    std::vector<std::string> traces_;
    std::vector<std::string> logs_;
};

template <typename T>
void append_operand(std::string& out, const T& value)
{
    using V = std::remove_cvref_t<T>;
    if constexpr (requires { value.message(); }) {
        append_operand(out, value.message());
    } else if constexpr (std::is_same_v<V, QString>) {
        out += value.toStdString();
    } else if constexpr (std::is_same_v<V, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<V, char>) {
        out += value;
    } else if constexpr (std::is_integral_v<V>) {
        out += std::to_string(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out += std::string_view(value);
    } else {
        std::ostringstream s;
        s << value;
        out += s.str();
    }
}

template <typename... Ts>
std::string join_operands(const Ts&... operands)
{
    std::string out;
    bool first = true;
    ((out += first ? "" : " ", first = false, append_operand(out, operands)), ...);
    return out;
}

} // namespace diag

// Log line on standard error, with the date, time and source position prefix.
template <typename... Ts>
struct Log {
    explicit Log(const Ts&... operands, const std::source_location& where = std::source_location::current())
    {
        diag::write_line(diag::Stream::Log, diag::join_operands(operands...), where);
    }
};
template <typename... Ts>
Log(const Ts&...) -> Log<Ts...>;

// Trace line on standard output, without prefix.
template <typename... Ts>
struct Trace {
    explicit Trace(const Ts&... operands, const std::source_location& where = std::source_location::current())
    {
        diag::write_line(diag::Stream::Trace, diag::join_operands(operands...), where);
    }
};
template <typename... Ts>
Trace(const Ts&...) -> Trace<Ts...>;
