/*
 * Keeps two process-wide flags as atomics, so that one thread can set them while others read them
 * without a lock.
 */
#include "trend/samples_wanted.h"

#include <atomic>

namespace {

std::atomic<bool> capture_armed_now {false};
std::atomic<bool> recording_now {false};

} // namespace

void note_trend_capture_armed(bool armed) { capture_armed_now = armed; }

void note_trend_recording(bool recording) { recording_now = recording; }

bool trend_capture_armed() { return capture_armed_now.load(); }

bool trend_recording_anywhere() { return recording_now.load(); }
