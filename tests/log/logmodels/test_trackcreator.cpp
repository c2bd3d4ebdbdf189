#include "log_trackcreator.h"

#include "ulvo_guiqueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using ryn::TrackCreator;
using ryn::TrackPtr;

// A computation that holds each job until the test lets it go, and names the track after the
// job's lap beacon count so that results can be told apart.
class HeldComputation
{
public:
    TrackPtr operator()(const TrackCreator::Job& job)
    {
        std::unique_lock<std::mutex> held(m_mutex);
        ++m_started;
        m_changed.notify_all();
        m_changed.wait(held, [this, &job] { return m_released > 0 || job.isCancelled(); });
        if (m_released > 0)
            --m_released;
        TrackPtr track(new ryn::Track());
        track->statusText = job.logFile ? job.logFile->getFileName() : ulvo::String(L"none");
        track->customData = job.isCancelled();
        return track;
    }

    void waitStarted(int count)
    {
        std::unique_lock<std::mutex> held(m_mutex);
        m_changed.wait(held, [this, count] { return m_started >= count; });
    }
    void release()
    {
        const std::lock_guard<std::mutex> held(m_mutex);
        ++m_released;
        m_changed.notify_all();
    }
    // Wakes waiters to look at their cancel flag again.
    void poke() { m_changed.notify_all(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_started = 0;
    int m_released = 0;
};

ryn::LogFilePtr logNamed(const wchar_t* name)
{
    ryn::LogFilePtr file(new ryn::LogFile(nullptr, nullptr));
    file->setFileName(name);
    return file;
}

// Counts emissions on the test thread, which stands for the GUI thread.
struct FinishedLog : ulvo::GuardedObject
{
    void onFinished()
    {
        ++count;
        onThread = std::this_thread::get_id();
    }
    int count = 0;
    std::thread::id onThread;
};

// Pumps the GUI queue until the creator has announced `count` results.
void pumpUntil(FinishedLog& log, int count)
{
    while (log.count < count)
    {
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        std::this_thread::yield();
    }
}

TEST(TrackCreatorTest, TheNewestRequestWinsAndFinishesOnThePumpingThread)
{
    HeldComputation computation;
    FinishedLog log;
    TrackCreator creator([&computation](const TrackCreator::Job& job) { return computation(job); });
    creator.finished().connect(&log, [&log] { log.onFinished(); });

    const ryn::LogFilePtr first = logNamed(L"/logs/first.vmf");
    const ryn::LogFilePtr second = logNamed(L"/logs/second.vmf");
    const ryn::LogFilePtr third = logNamed(L"/logs/third.vmf");
    creator.request(ryn::TrackParams(), first);
    computation.waitStarted(1);
    // While the first runs, two more come in: the second is replaced before it starts, and the
    // first is overtaken and dropped.
    creator.request(ryn::TrackParams(), second);
    // The twin name queues the same way.
    creator.submit(ryn::TrackParams(), third);
    EXPECT_FALSE(creator.result());
    computation.poke();
    computation.waitStarted(2);
    computation.release();
    pumpUntil(log, 1);

    const TrackPtr result = creator.result();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->statusText, ulvo::String(L"/logs/third.vmf"));
    EXPECT_EQ(log.onThread, std::this_thread::get_id());
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    EXPECT_EQ(log.count, 1);

    // A new request drops the old result at once.
    creator.request(ryn::TrackParams(), first);
    EXPECT_FALSE(creator.result());
    computation.waitStarted(3);
    computation.release();
    pumpUntil(log, 2);
    EXPECT_EQ(creator.result()->statusText, ulvo::String(L"/logs/first.vmf"));
}

TEST(TrackCreatorTest, WithoutAComputationEveryRequestAnswersNull)
{
    FinishedLog log;
    TrackCreator creator;
    creator.finished().connect(&log, [&log] { log.onFinished(); });
    creator.request(ryn::TrackParams(), ryn::LogFilePtr());
    pumpUntil(log, 1);
    EXPECT_FALSE(creator.result());
}

TEST(TrackCreatorTest, StoppingCancelsTheRunningJobAndJoins)
{
    HeldComputation computation;
    FinishedLog log;
    auto creator = std::make_unique<TrackCreator>([&computation](const TrackCreator::Job& job)
                                                  { return computation(job); });
    creator->finished().connect(&log, [&log] { log.onFinished(); });
    creator->request(ryn::TrackParams(), logNamed(L"/logs/a.vmf"));
    computation.waitStarted(1);
    creator->requestStop();
    computation.poke();
    creator->joinAndRelease();
    EXPECT_FALSE(creator->isRunning());
    EXPECT_FALSE(creator->result());
    // Destroying a stopped creator, and one idle on its wait, both return.
    creator.reset();
    TrackCreator idle([&computation](const TrackCreator::Job& job) { return computation(job); });
    ulvo::gui::wx::GuiThreadQueue::runPosted();
    EXPECT_EQ(log.count, 0);
}

} // namespace
