/*
 * Builds a line, writes it to stdout or stderr and hands its bare text to each registered Capture.
 * One mutex covers both the output and the list of captures, so a capture cannot be destroyed
 * halfway through a delivery. Each capture has its own mutex for its stored lines; where both are
 * taken, the output mutex comes first.
 */
#include "base/diag.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <utility>

namespace diag {
namespace {

std::mutex& output_mutex()
{
    static std::mutex m;
    return m;
}

std::vector<Capture*>& captures()
{
    static std::vector<Capture*> list;
    return list;
}

std::string_view file_name_only(const char* path)
{
    std::string_view p(path);
    auto slash = p.find_last_of("/\\");
    return slash == std::string_view::npos ? p : p.substr(slash + 1);
}

} // namespace

std::string log_prefix(const std::source_location& where)
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    // write_line calls this before it takes the output lock, so two threads can be here at once;
    // localtime_r fills the caller's own struct, where std::localtime would share one.
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &local);
    std::string out(stamp);
    out += ' ';
    out += file_name_only(where.file_name());
    out += ':';
    out += std::to_string(where.line());
    out += ": ";
    return out;
}

namespace {
thread_local std::string diag_log_tag;
}

// A nested tag replaces the outer one and gives it back at its end: "B" inside "A" logs "[B] ",
// then "[A] " again. Tags must therefore end in reverse order, on the thread that made them.
LogTag::LogTag(std::string tag) : previous_(std::exchange(diag_log_tag, std::move(tag))) {}

LogTag::~LogTag() { diag_log_tag = std::move(previous_); }

void write_line(Stream stream, std::string_view text, const std::source_location& where)
{
    std::string line = stream == Stream::Log ? log_prefix(where) : std::string();
    if (stream == Stream::Log && !diag_log_tag.empty())
        line += "[" + diag_log_tag + "] ";
    line += text;
    line += '\n';
    std::lock_guard lock(output_mutex());
    FILE* out = stream == Stream::Log ? stderr : stdout;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
    // The output mutex is still held here and is not recursive, so record must not log anything
    // itself.
    for (Capture* c : captures())
        c->record(stream, text);
}

Capture::Capture()
{
    std::lock_guard lock(output_mutex());
    captures().push_back(this);
}

Capture::~Capture()
{
    {
        std::lock_guard lock(output_mutex());
        auto& list = captures();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void Capture::record(Stream stream, std::string_view text)
{
    std::lock_guard lock(mutex_);
    (stream == Stream::Log ? logs_ : traces_).emplace_back(text);
}

std::vector<std::string> Capture::traces() const
{
    std::lock_guard lock(mutex_);
    return traces_;
}

std::vector<std::string> Capture::logs() const
{
    std::lock_guard lock(mutex_);
    return logs_;
}

bool Capture::has_log(std::string_view text) const
{
    // Searches a copy, so no lock is held meanwhile; stored lines have neither prefix nor tag.
    auto lines = logs();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

size_t Capture::count_logs_containing(std::string_view part) const
{
    auto lines = logs();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

} // namespace diag
