// A CSV file that grows while samples arrive (trend/sample_csv.h columns): the header when it
// opens, one line per sample, written through to the disk at least once a second, so that a
// crash or a killed window loses at most the last second. The trend page's "Record…" and
// `zolt-cli monitor --csv -o FILE` write with it. Plain C++.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

class SampleFile {
public:
    static constexpr std::chrono::milliseconds kFlushInterval {1000};

    SampleFile() = default;
    ~SampleFile() { close(); }
    SampleFile(const SampleFile&) = delete;
    SampleFile& operator=(const SampleFile&) = delete;

    // Creates (or empties) the file and writes the header; an error text, or empty on success.
    std::string open(const std::string& path, std::span<const std::string> labels);
    // Appends one line; time_s counts from the first line. An error text (the file is closed
    // then), or empty.
    std::string append(std::chrono::system_clock::time_point time, std::span<const std::optional<double>> values);
    void close();

    bool is_open() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }
    uint64_t size() const { return size_; }  // bytes written so far

private:
    std::string write(const std::string& line);

    std::FILE* file_ = nullptr;
    std::string path_;
    uint64_t size_ = 0;
    std::optional<std::chrono::system_clock::time_point> start_;
    std::chrono::steady_clock::time_point flushed_ {};
};

// "12.3 kB", "4.1 MB": a file size as the status shows it.
std::string file_size_text(uint64_t bytes);
