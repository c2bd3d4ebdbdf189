/*
 * Runs a real limits queue with fake jobs and checks which job runs, when it runs and how it is
 * stopped. Each job points to a subject that holds its switches and counters: the test sets the
 * switches, the worker updates the counters, and the test polls them. Most tests first block the
 * workers with a job that does not end, so that later jobs stay queued and their order can be
 * examined. No job is accepted before start or after shutdown.
 */
#include "log_limitsqueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{

using namespace std::chrono_literals;

// A job that records that it ran and, when told to, runs until it is stopped or released.
struct FakeLimitsSubject
{
    // The queue reads this through isFinished and drops a queued job whose subject is already
    // finished.
    std::atomic<bool> finished{false};
    std::atomic<bool> peakData{false};
    std::atomic<int> started{0};
    std::atomic<int> completed{0};
    std::atomic<int> abandoned{0};
    // While set, a started job loops until it is told to stop; clearing it lets the job complete.
    std::atomic<bool> block{false};
    std::atomic<bool> throws{false};
};

// Keeps only a reference to its subject, so several jobs can share one subject and its counters,
// and the subject must outlive them.
class FakeLimitsJob : public ryn::LimitThreadTask
{
public:
    explicit FakeLimitsJob(FakeLimitsSubject& subject) : m_subject(subject) {}

    // The queue tells channels apart by this address: two jobs made for the same subject count as
    // the same channel.
    const void* subject() const override { return &m_subject; }
    bool isFinished() const override { return m_subject.finished.load(); }
    bool wantsPeakData() const override { return m_subject.peakData.load(); }
    void compute(const ryn::LimitsJobControl& control) override
    {
        // Counted before the throw and the loop, so a job that fails or is stopped still shows
        // that it started.
        ++m_subject.started;
        if (m_subject.throws.load())
            throw std::runtime_error("envelope store full");
        while (m_subject.block.load())
        {
            if (control.shouldStop())
            {
                ++m_subject.abandoned;
                return;
            }
            std::this_thread::sleep_for(1ms);
        }
        ++m_subject.completed;
    }

private:
    FakeLimitsSubject& m_subject;
};

std::shared_ptr<FakeLimitsJob> fakeLimitsJob(FakeLimitsSubject& subject)
{
    return std::make_shared<FakeLimitsJob>(subject);
}

bool waitForLimits(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(LimitsQueueTest, PoolIsTwiceTheProcessorsBetweenTwoAndSixteen)
{
    // Twice the count, kept between 2 and 16: 4 gives 8, 64 would give 128 and is cut to 16, and
    // an unknown count of 0 is raised to 2.
    const std::pair<unsigned, std::size_t> cases[] = {{0, 2}, {1, 2}, {4, 8}, {8, 16}, {64, 16}};
    for (auto [processors, pool] : cases)
        EXPECT_EQ(ryn::LimitsQueue::poolSizeFor(processors), pool) << processors;
}

TEST(LimitsQueueTest, NothingHappensBeforeStart)
{
    ryn::LimitsQueue queue(2);
    FakeLimitsSubject a;
    queue.enqueue(fakeLimitsJob(a));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(a.started.load(), 0);
    // The job is dropped rather than kept for later: the list is empty, not waiting for a start.
    EXPECT_TRUE(queue.queuedSubjects().empty());
}

TEST(LimitsQueueTest, OneJobPerChannelPeakDataFirstPromotedAndFinishedOnesDropped)
{
    ryn::LimitsQueue queue(1);
    queue.start();
    FakeLimitsSubject busy, a, b, c, known;
    busy.block = true;
    // Occupies the only worker, so everything queued after it stays in the list.
    queue.enqueue(fakeLimitsJob(busy));
    ASSERT_TRUE(waitForLimits([&] { return busy.started.load() == 1; }));

    queue.enqueue(fakeLimitsJob(a));
    queue.enqueue(fakeLimitsJob(b));
    queue.enqueue(fakeLimitsJob(a));
    // Queueing a again replaces its earlier job and moves it to the back, which turns a, b into b,
    // a.
    EXPECT_EQ(queue.queuedSubjects(), (std::vector<const void*>{&b, &a}));
    c.peakData = true;
    queue.enqueue(fakeLimitsJob(c));
    queue.enqueue(fakeLimitsJob(known));
    queue.prioritise(&a);
    // The peak-data job c goes ahead of b and a, and known joins at the end: c, b, a, known.
    // Prioritising a then moves it in front even of c.
    EXPECT_EQ(queue.queuedSubjects(), (std::vector<const void*>{&a, &c, &b, &known}));

    known.finished = true;
    busy.block = false;
    // The worker runs a, c and b in that order, so once b is complete only known is left, and it
    // is dropped without being started.
    ASSERT_TRUE(waitForLimits([&] { return b.completed.load() == 1; }));
    ASSERT_TRUE(waitForLimits([&] { return queue.queuedSubjects().empty(); }));
    EXPECT_EQ(a.completed.load(), 1);
    EXPECT_EQ(c.completed.load(), 1);
    EXPECT_EQ(known.started.load(), 0);
}

TEST(LimitsQueueTest, CancellingStopsTheWorkerAtTheNextBlockAndItTakesTheNextJob)
{
    ryn::LimitsQueue queue(1);
    queue.start();
    FakeLimitsSubject running, next;
    running.block = true;
    queue.enqueue(fakeLimitsJob(running));
    ASSERT_TRUE(waitForLimits([&] { return running.started.load() == 1; }));
    queue.enqueue(fakeLimitsJob(next));

    // Nothing of the channel is queued: the worker computing it still stops.
    queue.remove(&running);
    // There is one worker, so next can complete only if that worker has left the blocked job.
    ASSERT_TRUE(waitForLimits([&] { return next.completed.load() == 1; }));
    EXPECT_EQ(running.abandoned.load(), 1);
    EXPECT_EQ(running.completed.load(), 0);

    // Queued again: the running job is abandoned and the new one runs.
    running.abandoned = 0;
    // The subject still has block set, so this second run also loops until it is stopped.
    queue.enqueue(fakeLimitsJob(running));
    ASSERT_TRUE(waitForLimits([&] { return running.started.load() == 2; }));
    queue.enqueue(fakeLimitsJob(running));
    // The third start proves that the replaced job was stopped while running, since the only
    // worker had to be free for the new one.
    ASSERT_TRUE(waitForLimits([&] { return running.started.load() == 3; }));
    EXPECT_EQ(running.abandoned.load(), 1);
    running.block = false;
    ASSERT_TRUE(waitForLimits([&] { return running.completed.load() == 1; }));
}

TEST(LimitsQueueTest, PeakDataRunsAloneAndAnOrdinaryJobWaits)
{
    // Four workers, so a job that waits below does so because of the peak-data job and not for
    // want of a thread.
    ryn::LimitsQueue queue(4);
    queue.start();
    FakeLimitsSubject ordinary, peak, later;
    ordinary.block = true;
    queue.enqueue(fakeLimitsJob(ordinary));
    ASSERT_TRUE(waitForLimits([&] { return ordinary.started.load() == 1; }));

    peak.peakData = true;
    peak.block = true;
    queue.enqueue(fakeLimitsJob(peak));
    // The peak-data job starts while ordinary is still running: it does not wait for jobs under
    // way, it only keeps new ordinary ones from starting.
    ASSERT_TRUE(waitForLimits([&] { return peak.started.load() == 1; }));

    queue.enqueue(fakeLimitsJob(later));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(later.started.load(), 0);
    EXPECT_EQ(queue.queuedSubjects(), std::vector<const void*>{&later});

    // ordinary is still blocked at this point, so the start of later shows that the peak-data job
    // alone was holding it back.
    peak.block = false;
    ASSERT_TRUE(waitForLimits([&] { return later.completed.load() == 1; }));
    ordinary.block = false;
    ASSERT_TRUE(waitForLimits([&] { return ordinary.completed.load() == 1; }));
}

TEST(LimitsQueueTest, AFailingJobEndsQuietlyAndTheWorkerGoesOn)
{
    ryn::LimitsQueue queue(1);
    queue.start();
    FakeLimitsSubject failing, next;
    failing.throws = true;
    queue.enqueue(fakeLimitsJob(failing));
    queue.enqueue(fakeLimitsJob(next));
    ASSERT_TRUE(waitForLimits([&] { return next.completed.load() == 1; }));
    // The exception ends the job for good: it started once and was not tried again.
    EXPECT_EQ(failing.started.load(), 1);
}

TEST(LimitsQueueTest, ShutdownStopsJobsMidWayAndLaterCallsDoNothing)
{
    ryn::LimitsQueue queue(3);
    queue.start();
    std::vector<std::unique_ptr<FakeLimitsSubject>> subjects;
    for (int i = 0; i < 6; ++i)
    {
        subjects.push_back(std::make_unique<FakeLimitsSubject>());
        subjects.back()->block = true;
        queue.enqueue(fakeLimitsJob(*subjects.back()));
    }
    // Jobs start in the order they were queued, so the three workers hold the first three subjects
    // and the other three wait.
    ASSERT_TRUE(waitForLimits(
        [&] { return subjects[0]->started + subjects[1]->started + subjects[2]->started == 3; }));
    // The counters are read straight after this call without polling, so it has to return only
    // when the running jobs have stopped.
    queue.shutdown();
    int abandoned = 0;
    for (const auto& subject : subjects)
    {
        EXPECT_EQ(subject->completed.load(), 0);
        abandoned += subject->abandoned.load();
    }
    // Three running jobs were abandoned, and the queued three are missing from the count because
    // they never started.
    EXPECT_EQ(abandoned, 3);
    EXPECT_EQ(subjects[5]->started.load(), 0);

    FakeLimitsSubject late;
    queue.enqueue(fakeLimitsJob(late));
    queue.workerFinished();
    EXPECT_EQ(late.started.load(), 0);
}

TEST(LimitsQueueTest, ManyChannelsQueuedAndCancelledFromSeveralThreads)
{
    ryn::LimitsQueue queue(4);
    queue.start();
    std::vector<std::unique_ptr<FakeLimitsSubject>> subjects;
    for (int i = 0; i < 16; ++i)
        subjects.push_back(std::make_unique<FakeLimitsSubject>());
    std::vector<std::thread> sources;
    for (int t = 0; t < 4; ++t)
    {
        sources.emplace_back(
            [&, t]
            {
                for (int round = 0; round < 200; ++round)
                {
                    // The threads begin at subjects 0, 7, 14 and 5 (21 modulo 16) and step through
                    // all sixteen, so different threads keep meeting on the same subjects.
                    FakeLimitsSubject& subject = *subjects[(t * 7 + round) % subjects.size()];
                    // Three operations against sixteen subjects repeat only after 48 rounds, so in
                    // 200 rounds each thread tries each operation on each subject.
                    switch (round % 3)
                    {
                    case 0:
                        queue.enqueue(fakeLimitsJob(subject));
                        break;
                    case 1:
                        queue.prioritise(&subject);
                        break;
                    default:
                        queue.remove(&subject);
                    }
                }
            });
    }
    for (std::thread& source : sources)
        source.join();
    // How many jobs complete depends on the timing of the cancellations, so the only requirement
    // is that the queue empties itself.
    ASSERT_TRUE(waitForLimits([&] { return queue.queuedSubjects().empty(); }));
    queue.shutdown();
}

} // namespace
