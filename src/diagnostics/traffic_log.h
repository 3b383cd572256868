// The last exchanges of the connection, for the traffic view: a listener on the connection's
// exchanges that keeps a bounded ring and hands out what is new since a reader last looked.
// What the ring drops is not lost without a trace: readers learn how many exchanges they
// missed, and the saved text starts with a gap line naming how many went before it.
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
    // About a minute of Modbus TCP polling, many minutes of RTU polling at 9600 baud.
    static constexpr size_t kDefaultCapacity = 20000;
    explicit TrafficLog(size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

    void exchanged(const ExchangeRecord& record) override;

    // Records after sequence number `after` that are still kept; sets `after` to the newest.
    // `missed`, when given, receives how many records after `after` were dropped before this
    // reader saw them.
    std::vector<ExchangeRecord> newer_than(uint64_t& after, uint64_t* missed = nullptr) const;
    std::vector<ExchangeRecord> all() const;
    void clear();
    size_t capacity() const { return capacity_; }
    // How many exchanges the ring has dropped since it was made (or cleared).
    uint64_t dropped() const;
    // The sequence number of the newest record (0 before the first).
    uint64_t newest() const;

    // Every kept exchange as text (see traffic_text), oldest first, after a gap line when
    // earlier exchanges were dropped.
    void write_text(std::ostream& out) const;

private:
    const size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<ExchangeRecord> records_;
    uint64_t newest_ = 0;  // sequence number of the last record added
    uint64_t first_ = 0;   // sequence number before the first record since made or cleared
};

// Two lines for one exchange, request and answer, each with its time, direction and bytes;
// the answer line ends in the decoded exchange and the answer time:
//   06:30:01.250  TX  01 03 30 00 00 01 8B 0A
//   06:30:01.274  RX  01 03 02 00 03 F8 45    read 0x3000 ×1 → 3  (24.1 ms)
std::string traffic_text(const ExchangeRecord& record);
// The line that stands where exchanges are missing:
//   ---  57 exchanges dropped here (the record keeps the last 20000)  ---
std::string traffic_gap_text(uint64_t missed, size_t capacity);
