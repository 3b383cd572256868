// Tests of what a failed write leaves behind.
#pragma once

#include <csignal>

#include <sys/resource.h>

// A limit on the size of files this process writes, while it lives: a write past it fails with
// EFBIG (the signal that would end the process is ignored), as one on a full disk fails with
// ENOSPC, and it may write part of its bytes first.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        signal_before_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signal_before_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit before_ {};
    void (*signal_before_)(int) = SIG_DFL;
    bool ok_ = false;
};
