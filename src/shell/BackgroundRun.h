#pragma once

// Long calculations run on a worker thread while the window keeps painting and the status bar
// shows their progress. User input waits until the run ends, so the data a run reads cannot change
// under it; a close of the main window meanwhile is refused (BackgroundRunActive).

#include <QString>

#include <functional>

// Runs work on a worker thread and returns when it has finished. While it runs, status (when
// given) is asked every tenth of a second from this thread and its text shown in the status bar;
// the status bar is cleared at the end.
void RunInBackground(const std::function<void()> &work,
                     const std::function<QString()> &status = {});

// True while a RunInBackground is under way.
bool BackgroundRunActive();
