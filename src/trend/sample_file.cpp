#include "trend/sample_file.h"

#include "trend/sample_csv.h"

#include <cerrno>
#include <cstring>

std::string SampleFile::open(const std::string& path, std::span<const std::string> labels)
{
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_)
        return "Cannot write " + path + ": " + std::strerror(errno);
    path_ = path;
    size_ = 0;
    start_.reset();
    flushed_ = std::chrono::steady_clock::now();
    if (std::string error = write(csv_header(labels) + "\n"); !error.empty())
        return error;
    std::fflush(file_);
    return {};
}

std::string SampleFile::append(std::chrono::system_clock::time_point time, std::span<const std::optional<double>> values)
{
    if (!file_)
        return "No file is open";
    if (!start_)
        start_ = time;
    if (std::string error = write(csv_row(*start_, time, values) + "\n"); !error.empty())
        return error;
    const auto now = std::chrono::steady_clock::now();
    if (now - flushed_ >= kFlushInterval) {
        flushed_ = now;
        if (std::fflush(file_) != 0) {
            const std::string error = "Writing " + path_ + " failed: " + std::strerror(errno);
            close();
            return error;
        }
    }
    return {};
}

std::string SampleFile::write(const std::string& line)
{
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) {
        const std::string error = "Writing " + path_ + " failed: " + std::strerror(errno);
        close();
        return error;
    }
    size_ += line.size();
    return {};
}

void SampleFile::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

std::string file_size_text(uint64_t bytes)
{
    char text[32];
    if (bytes < 1000)
        std::snprintf(text, sizeof text, "%llu bytes", (unsigned long long)bytes);
    else if (bytes < 1000 * 1000)
        std::snprintf(text, sizeof text, "%.1f kB", double(bytes) / 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / 1e6);
    return text;
}
