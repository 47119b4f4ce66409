#pragma once
// A wait that processes events inside code still at work (a reset's banner,
// a partner program's answer) counts as a run: a close, open or delete that
// arrives meanwhile (a link message, a timer) is queued until the wait is
// over instead of freeing what the waiting code stands on, and no run starts
// inside it.

#include <QEventLoop>

#include <functional>

// Processes events until `done` holds or `ms` milliseconds have passed.
void wait_processing_events(int ms, const std::function<bool()>& done,
                            QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
