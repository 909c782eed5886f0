#pragma once
// Work that would freeze a window if it ran on the window's thread (reading
// files, converting, fitting), in one shape for every window. The work runs
// on a thread of the job's own and sees only what it was given and its QPromise, on
// which it reports progress and reads whether it should stop; it touches no
// widget and no member of the window. Each job has a thread of its own, so
// that a long conversion never holds back a comparison's reading or an
// analysis started meanwhile. Its result, the progress and the end
// come back on the window's thread through a QFutureWatcher. Destroying the
// job asks the work to stop and waits for it, so a window may go away while
// its work runs.

#include <QFutureWatcher>
#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <optional>
#include <utility>

namespace kavorn {

template <typename T>
class BackgroundJob {
public:
    // Told the result, or nothing when the work was cancelled.
    using Finished = std::function<void(std::optional<T> result)>;
    // Told each progress value the work reports (QPromise::setProgressValue;
    // the work sets the range). Qt passes on at most a few dozen a second,
    // always the first and the last.
    using Progress = std::function<void(int value)>;

    // The work's thread runs at `priority` (an analysis yields to the
    // window and to the instrument's line).
    explicit BackgroundJob(QThread::Priority priority = QThread::InheritPriority)
    {
        m_pool.setMaxThreadCount(1);
        m_pool.setThreadPriority(priority);
        QObject::connect(&m_watcher, &QFutureWatcherBase::progressValueChanged, &m_watcher, [this](int value) {
            if (m_progress)
                m_progress(value);
        });
        QObject::connect(&m_watcher, &QFutureWatcherBase::finished, &m_watcher, [this] { ended(); });
    }

    ~BackgroundJob()
    {
        m_watcher.disconnect();
        // Only while running: a future whose result was taken is finished
        // no more, and waiting for it would never end.
        if (m_running) {
            m_watcher.cancel();
            m_watcher.waitForFinished();
        }
    }

    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Runs `work(promise)` on the thread pool; its return value is the
    // result. `finished` is called on this thread once it has returned,
    // `progress` meanwhile. One work at a time: the caller waits for the end
    // of the running one.
    template <typename Work>
    void start(Work work, Finished finished, Progress progress = {})
    {
        Q_ASSERT(!m_running);
        m_finished = std::move(finished);
        m_progress = std::move(progress);
        m_running = true;
        m_watcher.setFuture(QtConcurrent::run(
            &m_pool, [work = std::move(work)](QPromise<T>& promise) { promise.addResult(work(promise)); }));
    }

    // From start() until `finished` is called.
    bool running() const { return m_running; }

    // Asks the work to stop; `finished` is told nothing once it has.
    void cancel()
    {
        if (m_running)
            m_watcher.cancel();
    }

private:
    void ended()
    {
        m_running = false;
        QFuture<T> future = m_watcher.future();
        std::optional<T> result;
        if (!future.isCanceled() && future.resultCount() > 0)
            result = future.takeResult();
        // Taken first: `finished` may start the next work, which brings its own.
        const Finished finished = std::exchange(m_finished, {});
        m_progress = {};
        if (finished)
            finished(std::move(result));
    }

    QThreadPool m_pool;  // destroyed last: it waits for its thread
    QFutureWatcher<T> m_watcher;
    Finished m_finished;
    Progress m_progress;
    bool m_running = false;
};

}  // namespace kavorn
