// A CSV file that grows while samples arrive (trend/sample_csv.h columns): the header when it
// opens, one line per sample, written through to the disk at least once a second, so that a
// crash or a killed window loses at most the last second. The trend page's "Record…" and
// `zolt-cli monitor --csv -o FILE` write with it. Plain C++.
//
// The file holds whole lines only: when a write fails (a full disk, a file-size limit), the file
// is closed and cut back to the end of the last line that reached it whole, so that no reader
// takes the digits of a cut value ("…,0,5" of 540) for a sample.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

class SampleFile {
public:
    static constexpr std::chrono::milliseconds kFlushInterval {1000};

    SampleFile() = default;
    ~SampleFile() { close(); }
    SampleFile(const SampleFile&) = delete;
    SampleFile& operator=(const SampleFile&) = delete;

    // Creates (or empties) the file and writes the header: time_s, iso_time, the labels of the
    // values, then those of the text columns; an error text, or empty on success.
    std::string open(const std::string& path, std::span<const std::string> labels,
                     std::span<const std::string> text_labels = {});
    // Appends one line; time_s counts from the first line. An error text (the file is closed
    // and ends with its last whole line then), or empty.
    std::string append(std::chrono::system_clock::time_point time, std::span<const std::optional<double>> values,
                       std::span<const std::string> texts = {});
    // Writes out what is still buffered and closes the file; an error text when that failed
    // (the file then ends with its last whole line), or empty.
    std::string close();

    bool is_open() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }
    uint64_t size() const { return size_; }  // bytes of whole lines written so far

private:
    std::string write(const std::string& line);
    std::string flush();
    // Closes the file after a failed write, cuts it back to its last whole line and gives the
    // message for the error.
    std::string fail(int error);

    std::FILE* file_ = nullptr;
    size_t value_columns_ = 0, text_columns_ = 0;
    std::string path_;
    uint64_t size_ = 0;
    uint64_t flushed_size_ = 0;           // bytes known to be in the file (the last flush succeeded)
    std::vector<uint64_t> line_ends_;     // ends of the lines handed over since that flush
    std::optional<std::chrono::system_clock::time_point> start_;
    std::chrono::steady_clock::time_point flushed_at_ {};
};

// "12.3 kB", "4.1 MB": a file size as the status shows it.
std::string file_size_text(uint64_t bytes);
