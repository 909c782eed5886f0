// The one shape of background work: the result, the progress and the end come
// back on the window's thread; a cancelled work tells nothing; a job that
// goes away first stops its work and waits for it.

#include "gui/jobs/BackgroundJob.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

using namespace kavorn;

// What a work saw, shared with the test so that it outlives the job. Named
// outside the anonymous namespace: the test class's lambdas hold it.
struct JobTrace {
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> ended{false};
};

namespace {

// Waits, up to ten seconds, for the job to be asked to stop.
bool waitForCancel(const QPromise<int>& promise)
{
    QDeadlineTimer limit(10000);
    while (!promise.isCanceled() && !limit.hasExpired())
        QThread::msleep(1);
    return promise.isCanceled();
}

}  // namespace

class TestBackgroundJob : public QObject {
    Q_OBJECT

private slots:
    void resultAndProgressComeBackOnTheWindowThread()
    {
        BackgroundJob<int> job;
        std::vector<int> progress;
        std::optional<int> told;
        bool toldOnWindowThread = false;
        bool runningWhenTold = true;
        const Qt::HANDLE windowThread = QThread::currentThreadId();
        auto workThread = std::make_shared<std::atomic<Qt::HANDLE>>(nullptr);
        job.start(
            [workThread](QPromise<int>& promise) {
                *workThread = QThread::currentThreadId();
                promise.setProgressRange(0, 50);
                for (int k = 0; k <= 50; ++k) {
                    promise.setProgressValue(k);
                    QThread::msleep(2);
                }
                return 1234;
            },
            [&](std::optional<int> result) {
                told = result;
                toldOnWindowThread = QThread::currentThreadId() == windowThread;
                runningWhenTold = job.running();
            },
            [&](int value) { progress.push_back(value); });
        QVERIFY(job.running());
        QTRY_VERIFY_WITH_TIMEOUT(told.has_value(), 10000);
        QCOMPARE(*told, 1234);
        QVERIFY(toldOnWindowThread);
        QVERIFY(!runningWhenTold);
        QVERIFY(!job.running());
        QVERIFY(*workThread != windowThread);
        // Some steps may be passed over, never the last; none comes back.
        QVERIFY(!progress.empty());
        QCOMPARE(progress.back(), 50);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
    }

    void cancelledWorkStopsAndTellsNothing()
    {
        BackgroundJob<int> job;
        auto trace = std::make_shared<JobTrace>();
        int calls = 0;
        std::optional<int> told = 0;
        job.start(
            [trace](QPromise<int>& promise) {
                trace->started = true;
                trace->sawCancel = waitForCancel(promise);
                return 1;
            },
            [&](std::optional<int> result) {
                ++calls;
                told = result;
            });
        QTRY_VERIFY_WITH_TIMEOUT(trace->started, 10000);
        job.cancel();
        QVERIFY(job.running());  // until the work has returned
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 10000);
        QVERIFY(!told.has_value());
        QVERIFY(trace->sawCancel);
        QVERIFY(!job.running());
    }

    void jobGoingAwayStopsTheWorkAndWaitsForIt()
    {
        auto job = std::make_unique<BackgroundJob<int>>();
        auto trace = std::make_shared<JobTrace>();
        bool told = false;
        job->start(
            [trace](QPromise<int>& promise) {
                trace->started = true;
                trace->sawCancel = waitForCancel(promise);
                QThread::msleep(50);  // still busy a while after the request
                trace->ended = true;
                return 1;
            },
            [&told](std::optional<int>) { told = true; });
        QTRY_VERIFY_WITH_TIMEOUT(trace->started, 10000);
        job.reset();
        QVERIFY(trace->sawCancel);
        QVERIFY(trace->ended);
        QCoreApplication::processEvents();
        QVERIFY(!told);
    }

    // A window that wants the work again once it ends starts it from the end
    // of the first: each result is told once, in order.
    void nextWorkStartsFromTheEndOfTheFirst()
    {
        BackgroundJob<int> job;
        std::vector<int> told;
        const auto work = [](int value) { return [value](QPromise<int>&) { return value; }; };
        const auto record = [&told](std::optional<int> result) { told.push_back(result.value_or(-1)); };
        job.start(work(1), [&](std::optional<int> result) {
            record(result);
            job.start(work(2), record);
        });
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), size_t(2), 10000);
        QCoreApplication::processEvents();
        QCOMPARE(told, (std::vector<int>{1, 2}));
        QVERIFY(!job.running());
    }
};

QTEST_GUILESS_MAIN(TestBackgroundJob)
#include "test_background_job.moc"
