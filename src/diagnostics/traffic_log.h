// The last exchanges of the connection, for the traffic view: a listener on the connection's
// exchanges that keeps a bounded ring and hands out what is new since a reader last looked.
#pragma once

#include "link/exchange_monitor.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

class TrafficLog : public ExchangeListener {
public:
    explicit TrafficLog(size_t capacity = 2000) : capacity_(capacity) {}

    void exchanged(const ExchangeRecord& record) override;

    // Records after sequence number `after` that are still kept; sets `after` to the newest.
    std::vector<ExchangeRecord> newer_than(uint64_t& after) const;
    std::vector<ExchangeRecord> all() const;
    void clear();
    size_t capacity() const { return capacity_; }

    // Every kept exchange as text (see traffic_text), oldest first.
    void write_text(std::ostream& out) const;

private:
    const size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<ExchangeRecord> records_;
    uint64_t newest_ = 0;  // sequence number of the last record added
};

// Two lines for one exchange, request and answer, each with its time, direction and bytes;
// the answer line ends in the decoded exchange and the answer time:
//   06:30:01.250  TX  01 03 30 00 00 01 8B 0A
//   06:30:01.274  RX  01 03 02 00 03 F8 45    read 0x3000 ×1 → 3  (24.1 ms)
std::string traffic_text(const ExchangeRecord& record);
