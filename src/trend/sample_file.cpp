/*
 * Writes CSV lines through a buffered C stream and counts their bytes, so that a failure can be
 * traced back to a line end. open() and append() hand each line to write(), which notes where it
 * ends; a successful flush() confirms those ends and forgets them. When either fails, fail()
 * closes the file and compares its size on disk with the noted ends. Errors travel up as text, and
 * an empty text means success.
 */
#include "trend/sample_file.h"

#include "trend/sample_csv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

std::string SampleFile::open(const std::string& path, std::span<const std::string> labels,
                             std::span<const std::string> text_labels)
{
    close();
    // Binary mode keeps each line end at one byte, so that size_ and the noted ends match offsets
    // in the file.
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_)
        return "Cannot write " + path + ": " + std::strerror(errno);
    path_ = path;
    size_ = 0;
    flushed_size_ = 0;
    line_ends_.clear();
    start_.reset();
    flushed_at_ = std::chrono::steady_clock::now();
    value_columns_ = labels.size();
    text_columns_ = text_labels.size();
    std::string header = csv_header(labels);
    for (const std::string& label : text_labels)
        header += "," + csv_field(label);
    if (std::string error = write(header + "\n"); !error.empty())
        return error;
    return flush();
}

std::string SampleFile::append(std::chrono::system_clock::time_point time, std::span<const std::optional<double>> values,
                               std::span<const std::string> texts)
{
    if (!file_)
        return "No file is open";
    if (!start_)
        start_ = time;
    // Every line has the header's fields: missing values and texts are empty ones.
    std::vector<std::optional<double>> row_values(values.begin(), values.end());
    // Short rows are filled up but long ones are not cut: with three value columns, two values
    // gain one empty field. Callers must not pass more values than open() got labels.
    row_values.resize(std::max(row_values.size(), value_columns_));
    std::string line = csv_row(*start_, time, row_values);
    for (size_t i = 0; i < text_columns_; ++i)
        line += "," + (i < texts.size() ? csv_field(texts[i]) : std::string());
    if (std::string error = write(line + "\n"); !error.empty())
        return error;
    const auto now = std::chrono::steady_clock::now();
    // The time is looked at only when a line arrives. The steady clock keeps the interval right
    // when the system time is changed.
    if (now - flushed_at_ >= kFlushInterval) {
        flushed_at_ = now;
        return flush();
    }
    return {};
}

std::string SampleFile::write(const std::string& line)
{
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size())
        return fail(errno);
    size_ += line.size();
    line_ends_.push_back(size_);
    return {};
}

std::string SampleFile::flush()
{
    if (std::fflush(file_) != 0)
        return fail(errno);
    flushed_size_ = size_;
    line_ends_.clear();
    return {};
}

std::string SampleFile::fail(int error)
{
    std::string message = "Writing " + path_ + " failed: " + std::strerror(error);
    // Closing writes out what the buffer still holds, as far as it goes; whatever part of a line
    // reached the file is cut off below.
    std::fclose(file_);
    file_ = nullptr;
    std::error_code size_error;
    const uintmax_t in_file = std::filesystem::file_size(path_, size_error);
    // Begins at the last confirmed size and moves to the last noted end the file reaches. With 100
    // bytes flushed, ends at 140 and 180 and 165 bytes on disk, whole becomes 140 and 25 bytes are
    // cut.
    uint64_t whole = flushed_size_;
    for (const uint64_t end : line_ends_)
        if (!size_error && end <= in_file)
            whole = end;
    line_ends_.clear();
    size_ = whole;
    std::error_code cut_error = size_error;
    if (!size_error && in_file != whole)
        std::filesystem::resize_file(path_, whole, cut_error);
    if (cut_error)
        return message + "; its last line may be cut: " + cut_error.message();
    return message + "; the file ends with its last whole line (" + file_size_text(whole) + ")";
}

std::string SampleFile::close()
{
    if (!file_)
        return {};
    // A failed flush() has already closed the file through fail(), so returning here avoids a
    // second fclose().
    if (std::string error = flush(); !error.empty())
        return error;
    const bool closed = std::fclose(file_) == 0;
    const int error = errno;
    file_ = nullptr;
    if (!closed)
        return "Closing " + path_ + " failed: " + std::strerror(error);
    return {};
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
