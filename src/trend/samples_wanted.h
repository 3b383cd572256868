// Whether the trend page wants the poller's samples while it is hidden: capture on fault is
// armed, or a recording runs. The page notes it on the window thread; the poller's display
// asks from any thread.
#pragma once

void note_trend_capture_armed(bool armed);
void note_trend_recording(bool recording);

bool trend_capture_armed();
bool trend_recording_anywhere();
