/*
 * Runs work on its own thread while a local event loop keeps windows drawn but holds back user
 * input. When a status function is given, it shows the status text every 100 ms. g_active counts
 * the runs in progress.
 */
#include "BackgroundRun.h"

#include "Shell.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {
int g_active = 0;
}

void RunInBackground(const std::function<void()> &work, const std::function<QString()> &status)
{
    ++g_active;
    std::unique_ptr<QThread> worker(QThread::create(work));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer progress;
    progress.setInterval(100);
    if (status) {
        QObject::connect(&progress, &QTimer::timeout, [&status] { ShowStatus(status()); });
        progress.start();
    }
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Waits for the thread to end fully before unique_ptr deletes it.
    worker->wait();
    progress.stop();
    // The status text is cleared only when a status function was shown.
    if (status)
        ShowStatus(QString());
    --g_active;
}

bool BackgroundRunActive()
{
    return g_active > 0;
}
